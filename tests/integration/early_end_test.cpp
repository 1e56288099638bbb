#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/data_loader.h"
#include "data/early_end.h"
#include "link/poll_cycle.h"
#include "program/step_apply.h"
#include "program/step_program.h"
#include "run/channel_ops.h"
#include "run/early_end_check.h"
#include "run/live_data.h"
#include "run/run_engine.h"
#include "support/bench_fixture.h"
#include "view/station_startup.h"

using namespace klv;

namespace {

struct EarlyEndBench : BenchFixture {
    // Unit 1 stops every step after 40 s; unit 2's small cells reach their cut-off by themselves.
    void SetUp() override
    {
        port.setLineTiming(false);
        bus.addUnit(0, 22).faults.stopAfterSeconds = 40;
        bus.addUnit(1, 22).channel(0).cell.capacityAh = 0.02;
        makeFolder(home.path() + "/Data");
        startUpStation(station);
        ASSERT_EQ(connect(), ConnectResult::Connected);
        installLiveData(station);
        station.run.autoSave = true;
        TextGrid table = newStepTable();
        const char* rows[][5] = {{"恒流放", "01.00", "03.00", "00.00", "0"}, {"搁置", "00.00", "00.00", "00.00", "1"}};
        for (int cell = 0; cell < 10; ++cell)
            table.at(cell / 5 + 1, cell % 5 + 1) = rows[cell / 5][cell % 5];
        for (int d : {0, 1})
            applyProgram(station.program, station.link, d, table, 1, kApplyAllTarget);
    }
    // Whole seconds of polling and run ticks until `until` holds or the time is up.
    template <typename Until>
    void runSeconds(int most, Until until)
    {
        for (int second = 0; second < most && !until(); ++second) {
            const std::uint32_t started = clock.milliseconds();
            pollTick(station);
            runTick(station);
            finishSecond(started);
        }
    }
};

}  // namespace

TEST_F(EarlyEndBench, AStepTheUnitEndsShortOfItsCutOffIsMarkedAndTheProgramGoesOn)
{
    const int faulty = slotOf(0, 0), sound = slotOf(1, 0);
    RunSlot& run = station.run.slots[faulty];
    startChannel(station, faulty);
    startChannel(station, sound);
    runSeconds(120, [&] { return run.currentStep == 2; });

    // The stop at 40 s was taken, marked and the program went on to its rest step.
    ASSERT_TRUE(run.busy && run.currentStep == 2);
    ASSERT_EQ(run.earlyEnds.size(), 1u);
    const EarlyEnd end = run.earlyEnds[0];
    EXPECT_TRUE(end.loopPass == 1 && end.step == 1 && end.mode == kModeDischarge && end.limit == 3.0f);
    EXPECT_GT(end.voltage, 3.3f);
    EXPECT_EQ(earlyEndOfRow(run.earlyEnds, run.gridList.at(1, 0), run.gridList.at(1, 1)), &run.earlyEnds[0]);
    const TileState& tile = station.ui.panels[0].tiles[0];
    EXPECT_TRUE(tile.Txt.ends_with(kEarlyEndMark)) << tile.Txt;
    EXPECT_TRUE(station.ui.history.back().ends_with("通道1-1提前结束：电压 " + shortText(end.voltage) +
                                                    " V，电流 1 A，未到截止电压 3 V"))
        << station.ui.history.back();
    const std::string logged = "EarlyEnd(0-0) 0 " + shortText(end.voltage) + " 3";
    const auto log = klvLogLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.ends_with(logged + "]"); }),
              1);
    EXPECT_EQ(recordedEarlyEnds(run.backupBase), run.earlyEnds);  // beside the backups, for a continue

    runSeconds(400, [&] { return !run.busy && !station.run.slots[sound].busy; });
    ASSERT_TRUE(run.testFinished);
    // The rest step ended normally: the tile is plain again; the sound unit's own cut-off is no early end.
    EXPECT_FALSE(tile.Txt.ends_with(kEarlyEndMark)) << tile.Txt;
    EXPECT_TRUE(station.run.slots[sound].testFinished);
    EXPECT_TRUE(station.run.slots[sound].earlyEnds.empty());

    // The saved test keeps the mark beside its data file, where the viewer finds it.
    int saved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() + "/Data")) {
        if (entry.path().extension() != ".dat")
            continue;
        const bool ofFaulty = entry.path().stem().string().ends_with("-1-1");
        saved += ofFaulty;
        EXPECT_EQ(loadDataFile(entry.path().string()).earlyEnds, ofFaulty ? run.earlyEnds : std::vector<EarlyEnd>{});
    }
    EXPECT_EQ(saved, 1);
}

// Discharge to 3 V, charge to 4.2 V and 0.1 A: the last two readings and whether the stop after
// them is an early end.
TEST(EarlyEndJudgement, OnlyAStopFarFromItsCutOffForItsTrendIsEarly)
{
    const struct {
        const char* what;
        int mode;
        StepTrend trend;
        bool early;
    } cases[] = {
        {"discharge stopped on the flat part", kModeDischarge, {3.71f, 1, 3.712f, 1, 20}, true},
        {"discharge at its cut-off", kModeDischarge, {3.0f, 1, 3.01f, 1, 20}, false},
        {"knee of a fast discharge", kModeDischarge, {3.41f, 1, 3.60f, 1, 3}, false},
        {"knee seen at speed 600", kModeDischarge, {3.548f, 1, 3.638f, 1, 3}, false},
        {"one reading only", kModeDischarge, {3.71f, 1, 3.71f, 1, 1}, false},
        {"charge stopped in constant current", kModeCharge, {3.90f, 1, 3.898f, 1, 20}, true},
        {"charge stopped in its constant-voltage tail", kModeCharge, {4.2f, 0.6f, 4.2f, 0.61f, 20}, true},
        {"charge at its end current", kModeCharge, {4.2f, 0.102f, 4.2f, 0.104f, 20}, false},
        {"charge whose voltage came within reach", kModeCharge, {4.107f, 1, 3.973f, 1, 6}, false},
        {"rest", kModeRest, {3.7f, 0, 3.7f, 0, 20}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(endedEarly(c.mode, c.trend, c.mode == kModeCharge ? 4.2f : 3.0f, 0.1f), c.early) << c.what;
}
