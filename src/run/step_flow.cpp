/*
 * Moves a channel's test through its steps. loadStep reads the current step's row of the slot's
 * step table into the link's start values, fills the loop, step and mode cells of the next result
 * row, queues a start for charge and discharge, and sets the phase to starting. Once the output
 * has gone off in the running phase, endOfStep judges the stop: one before the time limit must lie
 * within the margins of the cut-off, or the channel is stopped and the same step loaded again.
 * Otherwise completeStep records the result and advance moves to the next step, the next loop pass
 * or the end of the test.
 */
#include "run/step_flow.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "common/format.h"
#include "common/logs.h"
#include "data/data_lines.h"
#include "link/command_set.h"
#include "program/step_program.h"
#include "run/backup_files.h"
#include "run/channel_ops.h"
#include "run/early_end_check.h"
#include "run/grid_rows.h"
#include "run/lab_feed.h"
#include "run/result_rows.h"
#include "station.h"

namespace klv {

namespace {

// Background of the running step's row in the step table, chosen by its mode in stepColor.
constexpr int kColorChargeStep = 0x0000FF;
constexpr int kColorRestStep = 0x00C0C0;
constexpr int kColorDischargeStep = 0x00C000;

// How far a stop before the time limit may lie from the step's cut-off and still count as reached.
constexpr double kDischargeVoltageMargin = 0.3;
constexpr double kChargeVoltageMargin = 0.03;
constexpr double kChargeEndCurrentMargin = 0.1;

// Any label that is not the discharge or charge label, an empty cell included, runs as a rest
// step.
int startModeOf(const std::string& label)
{
    if (label == stepModeLabel(kStepDischarge))
        return kModeDischarge;
    if (label == stepModeLabel(kStepCharge))
        return kModeCharge;
    return kModeRest;
}

int stepColor(int mode)
{
    switch (mode) {
    case kModeCharge:
        return kColorChargeStep;
    case kModeDischarge:
        return kColorDischargeStep;
    default:
        return kColorRestStep;
    }
}

// A set value of the step table; a cell that holds no number is a failure of the tick.
double stepValue(const TextGrid& table, int row, int col)
{
    const std::string& text = table.at(row, col);
    std::optional<double> value = parseCellNumber(text);
    if (!value)
        throw std::invalid_argument("step " + std::to_string(row) + " column " + std::to_string(col) + ": \"" + text +
                                    "\" is no number");
    return *value;
}

// Example: 1.5 minutes gives 90 seconds. The clamp keeps the cast within int for huge or negative
// cells.
int minutesToSeconds(double minutes)
{
    return static_cast<int>(std::clamp(std::round(minutes * 60), double(INT_MIN), double(INT_MAX)));
}

// Rest steps have no cut-off to check, so their stop is always accepted. A charge must meet both
// the voltage and the end-current test.
bool stopAccepted(const SlotLink& link, const RunSlot& run)
{
    switch (link.startMode) {
    case kModeDischarge:
        return link.startVoltage + kDischargeVoltageMargin >= run.lastRunningVoltage;
    case kModeCharge:
        return run.lastRunningVoltage + kChargeVoltageMargin >= link.startVoltage &&
               link.startEndCurrent + kChargeEndCurrentMargin >= run.lastRunningCurrent;
    default:
        return true;
    }
}

// The phase goes back to load without moving currentStep, so the next turn loads the same step
// afresh: its step time, capacity and energy start again from zero.
void rejectStop(Station& station, int slot)
{
    RunSlot& run = station.run.slots.at(slot);
    const SlotLink& link = station.link.slots.at(slot);
    stopChannel(station, slot);
    const bool charge = link.startMode == kModeCharge;
    const float value = charge ? run.lastRunningCurrent : run.lastRunningVoltage;
    const float limit = charge ? link.startEndCurrent : link.startVoltage;
    klvLog(station, "ErrTmrRun(" + slotTag(slot) + ") " + std::to_string(link.startMode) + " " + shortText(value) +
                        " " + shortText(limit));
    run.phase = kPhaseLoad;
}

// Each step taken adds one row to the results grid for the next result. After the last step of the
// last loop pass, busy is cleared, which makes channelTurn skip the slot from then on.
void advance(Station& station, int slot)
{
    RunSlot& run = station.run.slots.at(slot);
    if (run.currentStep < station.program.stepCount.at(slot)) {
        ++run.currentStep;
        setGridRows(run.gridList, run.gridList.rows + 1);
    } else if (run.loopPass < station.program.loopCount.at(slot)) {
        ++run.loopPass;
        run.currentStep = 1;
        setGridRows(run.gridList, run.gridList.rows + 1);
    } else {
        run.busy = false;
        run.testFinished = true;
        run.stepRowColor.fill(kColorButtonFace);
        if (station.lab)
            station.lab->testEnded(slot, true);
        autoSave(station, slot);
    }
}

// The phase is set to load before advance, so on the next turn the next step is loaded. After the
// final step, busy is false instead.
void completeStep(Station& station, int slot, bool early)
{
    RunSlot& run = station.run.slots.at(slot);
    // The tile keeps showing an early end until a step ends normally.
    if (!early)
        run.lastStepEarly = false;
    // A full disk keeps the line in memory; the step advances all the same.
    if (!run.backupBase.empty())
        appendResult(station, slot, resultLine(run.gridList, currentResultRow(run.gridList)));
    if (station.lab)
        station.lab->stepCompleted(slot, currentResultRow(run.gridList));
    run.phase = kPhaseLoad;
    advance(station, slot);
}

}  // namespace

void loadStep(Station& station, int slot)
{
    RunSlot& run = station.run.slots.at(slot);
    SlotLink& link = station.link.slots.at(slot);
    const TextGrid& table = station.program.gridRun.at(slot);
    // The step number is used directly as the step-table row.
    const int row = run.currentStep;
    const std::string& label = table.at(row, kColMode);

    // Every cell is read before anything changes, so an unreadable step leaves the channel as it was.
    const float setCurrent = toSingle(stepValue(table, row, kColSetCurrent));
    const float setVoltage = toSingle(stepValue(table, row, kColSetVoltage));
    const float endCurrent = toSingle(stepValue(table, row, kColEndCurrent));
    const int timeLimit = minutesToSeconds(stepValue(table, row, kColTimeCount));

    link.startMode = startModeOf(label);
    link.startCurrent = setCurrent;
    link.startVoltage = setVoltage;
    link.startEndCurrent = endCurrent;
    run.stepTimeLimit = timeLimit;

    const int resultRow = lastFilledResultRow(run.gridList) + 1;
    run.gridList.at(resultRow, 0) = std::to_string(run.loopPass);
    run.gridList.at(resultRow, 1) = std::to_string(run.currentStep);
    run.gridList.at(resultRow, 2) = label;

    // A resumed step keeps its step time and its capacity and energy from the backup. A nonzero
    // resumedStepSeconds then makes markIfEndedEarly leave the step unjudged. resume is cleared,
    // so only this one step continues.
    if (run.resume) {
        run.resumedStepSeconds = run.stepSeconds;
        run.resume = false;
    } else {
        run.stepSeconds = 0;
        run.resumedStepSeconds = 0;
        link.capacity = 0;
        link.capacityWrap = 0;
        link.energy = 0;
        run.energyOffset = 0;
    }

    // Rest steps get no start command; startingTick counts their time instead.
    if (link.startMode != kModeRest)
        AddCmd(station, slot, kQueueStart);
    run.phase = kPhaseStarting;
    run.testFinished = false;
    // Resetting the count lets the step's first running reading always be taken as new, so the
    // trend holds only this step's readings.
    run.runningReadings = 0;
    for (int r = 1; r <= kStepRows; ++r)
        run.stepRowColor.at(r) = r == row ? stepColor(link.startMode) : kColorButtonFace;
}

void endOfStep(Station& station, int slot)
{
    const RunSlot& run = station.run.slots.at(slot);
    // With a limit of 0 or less there is no time limit: the stop skips the margin test and goes
    // straight to the early-end check.
    const bool timeReached = run.stepTimeLimit > 0 && run.stepSeconds >= run.stepTimeLimit;
    if (run.stepTimeLimit > 0 && !timeReached && !stopAccepted(station.link.slots.at(slot), run)) {
        rejectStop(station, slot);
        return;
    }
    // A stop the station queued at the time limit is no early end, whatever the readings.
    completeStep(station, slot, !timeReached && markIfEndedEarly(station, slot));
}

}  // namespace klv
