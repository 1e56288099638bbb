/*
 * Runs the station headless against a simulator process and checks what it prints and writes to
 * disk. Each test starts a simulator on a link path inside a temporary home, writes a bench ini
 * pointing at that link, and writes a one-step discharge program. The first test checks the device
 * line, the progress lines, the saved data and run files and the backups. It then repeats in
 * English on a unit told to end steps early, checking that no CJK text appears and the early end
 * is reported once. The second test runs without a channel list, expects backups for eight
 * channels, and uses a further run to confirm every output is off.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <filesystem>

#include "platform/text_file.h"
#include "program/program_tables.h"
#include "program/step_file.h"
#include "support/sim_process.h"
#include "support/step_programs.h"
#include "support/temp_folder.h"

using namespace klv;

namespace {

// Fills table row 1, columns 1 to 5, with the discharge mode, "01.00", the given cut-off, "00.00"
// and "0". The other rows stay as newStepTable made them.
std::string writeProgram(const std::string& home, const std::string& cutOff)
{
    TextGrid table = newStepTable();
    table.at(1, 1) = "恒流放";
    table.at(1, 2) = "01.00";
    table.at(1, 3) = cutOff;
    table.at(1, 4) = "00.00";
    table.at(1, 5) = "0";
    std::string path = home + "/discharge.stp";
    writeStepFile(path, table);
    return path;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted so that the checks below do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(HeadlessRunnerTest, RunsAProgramOnChosenChannelsToItsEndAndSavesIt)
{
    TempFolder home;
    std::string link = home.path() + "/tty";
    // The simulator is started with the option --speed 100.
    SimProcess sim(link, {"--speed", "100"});
    ASSERT_TRUE(sim.started());
    writeBenchIni(home.path(), link);
    std::string program = writeProgram(home.path(), "03.60");

    StationRun run = runHeadlessStation({"--home", QString::fromStdString(home.path()), "--port", "1", "--program",
                                         QString::fromStdString(program), "--channels", "1-1,2-3", "--autosave"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "设备01: TAL-M3 (4.5V/1A)");
    QRegularExpression progress(
        R"(^(1-1|2-3) loop=1 step=1 state=放电 V=\d\.\d{3} I=1\.000 Ah=\d\.\d{3} time=\d\d:\d\d:\d\d$)");
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(progress.match(lines[i]).hasMatch()) << lines[i].toStdString();

    std::vector<std::string> saved = filesIn(home.path() + "/Data");
    // Four files for the two channels; in sorted order the first must be a data file of one of
    // them.
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_TRUE(saved[0].ends_with("-1-1.dat") || saved[0].ends_with("-2-3.dat"));
    for (const auto& name : saved) {
        if (!name.ends_with(".run"))
            continue;
        auto rows = readLines(home.path() + "/Data/" + name);
        ASSERT_TRUE(rows);
        // Each run file has exactly five rows; the one at index 4 must start with loop 1, step 1
        // and the discharge mode.
        ASSERT_EQ(rows->size(), 5u);
        EXPECT_TRUE(rows->at(4).starts_with("1\t1\t恒流放\t")) << rows->at(4);
    }
    // Backup names end in port, unit and channel: channel 2-3 ran and has one, while 1-2 was never
    // chosen and has none.
    EXPECT_TRUE(fileExists(home.path() + "/klv-com1-2-3.bk1"));
    EXPECT_FALSE(fileExists(home.path() + "/klv-com1-1-2.bk0"));

    // The same in English on a unit that ends its steps early: every line headless prints is
    // English, and the early end is said.
    TempFolder english;
    const std::string englishLink = english.path() + "/tty";
    // The simulator is told to end steps early on unit 0.
    SimProcess early(englishLink, {"--speed", "100", "--unit", "0:20", "--fault", "0:stop-early=6"});
    ASSERT_TRUE(early.started());
    writeBenchIni(english.path(), englishLink);
    const std::string twoSteps =
        writeProgramFile(english.path() + "/two.stp",
                         {{"恒流放", "01.00", "03.00", "00.00", "0"}, {"搁置", "00.00", "00.00", "00.00", "0.1"}});
    StationRun en =
        runHeadlessStation({"--home", QString::fromStdString(english.path()), "--lang", "en", "--port", "1",
                            "--program", QString::fromStdString(twoSteps), "--channels", "1-1", "--autosave"});
    ASSERT_EQ(en.exitCode, 0) << en.err.toStdString();
    // Matches CJK symbols and ideographs and halfwidth and fullwidth forms; any such character in
    // the output fails the English run.
    const QRegularExpression cjk(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    EXPECT_FALSE(en.out.contains(cjk)) << en.out.toStdString();
    EXPECT_FALSE(en.err.contains(cjk)) << en.err.toStdString();
    EXPECT_TRUE(en.out.startsWith("Device 01: TAL-M3")) << en.out.toStdString();
    const QRegularExpression said(
        QStringLiteral("Channel 1-1 ended its step early: 3\\.\\d+ V, 1 A, short of the end voltage 3 V"));
    // The early end must be reported exactly once on the error stream.
    EXPECT_EQ(en.err.count(said), 1) << en.err.toStdString();
}

TEST(HeadlessRunnerTest, ASignalStopsEveryBusyChannelAndKeepsTheBackups)
{
    TempFolder home;
    std::string link = home.path() + "/tty";
    SimProcess sim(link, {"--unit", "0:22"});
    ASSERT_TRUE(sim.started());
    writeBenchIni(home.path(), link);
    std::string program = writeProgram(home.path(), "02.75");
    QString dir = QString::fromStdString(home.path());

    // Without --channels the program starts on every channel of unit 1; the call passes a further
    // argument of 4000. Backups for channels 1 to 8 are expected afterwards.
    StationRun run =
        runHeadlessStation({"--home", dir, "--port", "1", "--program", QString::fromStdString(program)}, 4000);
    EXPECT_EQ(run.exitCode, 0);
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(fileExists(home.path() + "/klv-com1-1-" + std::to_string(n) + ".bk0"));

    // The stop commands reached the unit: every output is off.
    StationRun check = runHeadlessStation({"--home", dir, "--port", "1", "--seconds", "3"});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.out.contains("1-1 running=0"));
    EXPECT_FALSE(check.out.contains("running=1"));
}
