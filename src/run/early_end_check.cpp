#include "run/early_end_check.h"

#include <cmath>
#include <string>

#include "common/format.h"
#include "common/logs.h"
#include "data/early_end.h"
#include "station.h"

namespace klv {

namespace {

constexpr double kResolution = 0.001;  // of a voltage or current reading
// How many times the last interval's change the value may still travel before the unit's cut-off
// is seen. Near the end of a cell's curve the change grows fast: on a bench at speed 600 the last
// reading of a discharge lay up to 6.1 intervals' changes above the cut-off the unit then stopped
// at; a unit stopped on a flat part of the curve lies a hundred and more away.
constexpr double kIntervalsAhead = 10;

// Whether the value, falling towards its limit, is within reach of it.
bool reached(float last, float previous, float limit)
{
    const double distance = double(last) - limit;
    return distance <= kResolution + kIntervalsAhead * std::fabs(double(last) - previous);
}

// History, system log, klv log and the operator's own line (headless: stderr) of one early end.
void tellEarlyEnd(Station& station, int slot, const EarlyEnd& end)
{
    const std::string name = channelName(station.link.devices.at(deviceOfSlot(slot)).busAddress, channelOfSlot(slot));
    const Text pattern = KLV_TEXT("History", "通道%1提前结束：%2");
    const std::string time = logTime(station.clock.now()) + "  ";
    const std::string shown = time + fillIn(screenText(pattern), {name, earlyEndReadings(end, screenText)});
    station.ui.history.push_back(shown);
    sysLog(station, time + fillIn(fileText(pattern), {name, earlyEndReadings(end, fileText)}));
    klvLog(station, "EarlyEnd(" + slotTag(slot) + ") " + std::to_string(end.mode) + " " +
                        shortText(end.mode == kModeCharge ? end.current : end.voltage) + " " + shortText(end.limit));
    station.tell(shown);
}

}  // namespace

bool endedEarly(int startMode, const StepTrend& trend, float setVoltage, float endCurrent)
{
    if (trend.resumed || trend.readings < 2)
        return false;
    switch (startMode) {
    case kModeDischarge:
        return !reached(trend.voltage, trend.previousVoltage, setVoltage);
    case kModeCharge:
        // Still at constant current with the voltage within reach of the set voltage: the whole
        // constant-voltage part, down to the end current, may have passed between two readings.
        return !reached(trend.current, trend.previousCurrent, endCurrent) &&
               !(trend.current >= trend.previousCurrent - kResolution &&
                 reached(-trend.voltage, -trend.previousVoltage, -setVoltage));
    default:
        return false;
    }
}

bool markIfEndedEarly(Station& station, int slot)
{
    RunSlot& run = station.run.slots.at(slot);
    const SlotLink& link = station.link.slots.at(slot);
    const StepTrend trend{run.lastRunningVoltage,     run.lastRunningCurrent, run.previousRunningVoltage,
                          run.previousRunningCurrent, run.runningReadings,    run.resumedStepSeconds > 0};
    if (!endedEarly(link.startMode, trend, link.startVoltage, link.startEndCurrent))
        return false;
    const EarlyEnd end{
        run.loopPass,           run.currentStep,
        link.startMode,         run.lastRunningVoltage,
        run.lastRunningCurrent, link.startMode == kModeCharge ? link.startEndCurrent : link.startVoltage};
    run.earlyEnds.push_back(end);
    run.lastStepEarly = true;
    if (!run.backupBase.empty() && !recordEarlyEnds(run.backupBase, run.earlyEnds))
        klvLog(station, "无法写入 " + earlyEndFilePath(run.backupBase));
    tellEarlyEnd(station, slot, end);
    return true;
}

}  // namespace klv
