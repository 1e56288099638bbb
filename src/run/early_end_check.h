#pragma once

namespace klv {

struct Station;

// The last two running readings of a step and how many there were.
struct StepTrend {
    float voltage = 0, current = 0;                  // the last reading while running
    float previousVoltage = 0, previousCurrent = 0;  // the reading before it
    int readings = 0;
    bool resumed = false;  // continued from a backup in its middle: no trend of its own
};

// Whether a step the unit stopped, and the station accepted, stopped short of its cut-off: a
// discharge above its end voltage (the set voltage), a charge above its end current. The unit
// cuts off between two readings, so a limit within a few times what the value moved over the
// last reading interval counts as reached. Rest steps, steps of fewer than two readings and
// resumed steps are not judged.
bool endedEarly(int startMode, const StepTrend& trend, float setVoltage, float endCurrent);

// Phase 2 with the output off and the stop accepted: a step left short of its cut-off is marked
// in the results, the tile, the history, the klv log and beside the backups. True when marked.
bool markIfEndedEarly(Station& station, int slot);

}  // namespace klv
