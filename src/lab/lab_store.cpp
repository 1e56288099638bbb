/*
 * Mirrors each test the station runs into the lab database as encoded test, result, cycle, sample
 * and test-end rows, handed to a LabSender that queues them in an outbox under the station's home.
 * Station events (testStarted, sampleRecorded, stepCompleted, testEnded) fill each slot's SlotLab.
 * Results, cycle lines and samples wait there until runTicked finds the slot's backups durable and
 * postWaiting sends them. A slot's test id is kept in a file beside its backups, so a continued
 * test reuses it and resends what the backups hold. Every tick also replays tests after the outbox
 * dropped rows, posts a snapshot of all channels and refreshes the status bar and log.
 */
#include "lab/lab_store.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <random>

#include "common/format.h"
#include "common/logs.h"
#include "common/screen_text.h"
#include "data/data_lines.h"
#include "data/data_loader.h"
#include "lab/outbox_row.h"
#include "platform/file_replacement.h"
#include "program/step_program.h"
#include "run/backup_files.h"
#include "run/live_cycles.h"
#include "run/result_rows.h"
#include "station.h"
#include "version.h"

namespace klv::lab {

namespace {

// Two 64-bit draws fill the text; the third group's leading 4 is fixed, and the fourth ORs 0x8000
// onto 14 random bits, so it always begins with 8, 9, a or b.
std::string newTestId()
{
    // Seeded once per thread from random_device; thread_local gives each thread its own engine
    // instead of sharing one.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::uint64_t high = random(), low = random();
    char text[40];
    // A version 4 (random) uuid.
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(high >> 32),
                  unsigned(high >> 16 & 0xffff), unsigned(high & 0x0fff), unsigned(0x8000 | (low >> 48 & 0x3fff)),
                  static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

// Checks only the 8-4-4-4-12 shape: dashes at 8, 13, 18 and 23, hex digits of either case
// elsewhere. The version and variant digits are not checked. An empty string fails on length, so a
// missing id file counts as no id.
bool isTestId(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((i == 8 || i == 13 || i == 18 || i == 23) ? text[i] != '-' : !std::isxdigit((unsigned char)text[i]))
            return false;
    return true;
}

// The station's calendar time (local) as seconds since 1970.
std::time_t epochOf(const LocalDateTime& t)
{
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // -1 lets mktime decide whether daylight saving applies at that local time; the fields above
    // convert the 1-based month and the full year into tm's ranges.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A timestamp the server reads the same in any time zone.
std::string timestampOf(std::time_t epoch)
{
    std::tm utc{};
    // The tm is UTC, which is why the suffix is a fixed +00; epoch 0 gives "1970-01-01
    // 00:00:00+00".
    gmtime_r(&epoch, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S+00", &utc);
    return text;
}

// The test id kept beside the backup files, so that a continued test stays the same test.
std::string idFilePath(const std::string& backupBase) { return backupBase + ".lab"; }

// Keeps only the header lines that begin with the step prefix, joined with newlines and no
// trailing one; empty when none match.
std::string programText(const Station& station, int slot)
{
    std::string text;
    for (const std::string& line : programHeaderLines(station, slot))
        if (line.starts_with("工步:"))
            text += (text.empty() ? "" : "\n") + line;
    return text;
}

// An absent value becomes a default PgParam, the same form used for a missing cell id or early
// end; present values go as exact text.
PgParam numberParam(const std::optional<double>& v) { return v ? PgParam(exactText(*v)) : PgParam(); }
PgParam numberParam(const std::optional<long long>& v) { return v ? PgParam(std::to_string(*v)) : PgParam(); }

// A cycle's row in the columns of cellward.cycle, each number exactly as computed.
PgParams cycleParams(const std::string& testId, const CycleRow& r)
{
    // Order matters to the encoder: test id, cycle number, start, end, then the eleven measured
    // columns in the loop's order, and the non-optional throughput last, sixteen in all.
    PgParams row{testId, std::to_string(r.cycle), numberParam(r.start), numberParam(r.end)};
    for (const auto* v : {&r.chargeAh, &r.dischargeAh, &r.chargeWh, &r.dischargeWh, &r.coulombic, &r.energyEfficiency,
                          &r.meanChargeV, &r.meanDischargeV, &r.maxV, &r.minV, &r.retention})
        row.push_back(numberParam(*v));
    row.push_back(exactText(r.throughputAh));
    return row;
}

// A step result as the database keeps it; earlyEnd empty: the step ended normally.
struct StepResultPost {
    // The result grid's texts for columns 0 to 4 pass through unchanged; seconds is the parsed
    // step time turned back to text.
    std::string cycle, step, mode, capacity, energy, seconds;
    std::string earlyEnd;
    PgParams params(const std::string& testId) const
    {
        // Eight parameters; the last is the early-end reason, or the default PgParam when the step
        // ended normally.
        return {testId, cycle, step, mode, capacity, energy, seconds, earlyEnd.empty() ? PgParam() : PgParam(earlyEnd)};
    }
};

// One grid row as its cells in column order, the form spanOfRow takes.
std::vector<std::string> cellsOf(const TextGrid& grid, int row)
{
    std::vector<std::string> cells;
    for (int c = 0; c < grid.cols; ++c)
        cells.push_back(grid.at(row, c));
    return cells;
}

}  // namespace

// The sender owns the outbox directory under the station home and is told the station name, host
// and version with every connection.
LabStore::LabStore(Station& station, const LabConfig& config, SenderTiming timing)
        : station_(station), config_(config),
          sender_(std::make_unique<LabSender>(config.uri, station.home + "/LabOutbox",
                                              StationInfo{config.station, hostName(), kVersionText}, timing,
                                              config.outboxReserveBytes))
{
}

LabStore::~LabStore() = default;

// Order matters: postWaiting runs first so the previous test's pending rows still go out under its
// id, then the slot's state is reset, the id is fixed, the test row is posted and only then the
// backups, so results follow their test row.
void LabStore::testStarted(int slot, bool continued)
{
    const RunSlot& run = station_.run.slots.at(slot);
    SlotLab& lab = slots_.at(slot);
    postWaiting(slot);  // the last test's final rows; its backups are being replaced
    lab.spans.clear();
    lab.cycles.clear();
    lab.testId.clear();
    lab.end.reset();
    // Start time is the station clock taken as local time and written as UTC.
    lab.startedAt = timestampOf(epochOf(station_.clock.now()));
    if (continued) {
        // A missing or unreadable id file leaves testId empty, which the check below rejects.
        std::ifstream in(idFilePath(run.backupBase));
        std::getline(in, lab.testId);
    }
    // Also taken by every new test, since testId was cleared above; the fresh id is written at
    // once so a later continue finds it.
    if (!isTestId(lab.testId)) {
        lab.testId = newTestId();
        writeTestId(idFilePath(run.backupBase), lab.testId);
    }
    postTestRow(slot);
    // Only a continued test has earlier rows in its backups to resend.
    if (continued)
        postBackups(slot);
}

void LabStore::postTestRow(int slot)
{
    const SlotLab& lab = slots_.at(slot);
    // Device and channel go out 1-based: bus address 0, channel 2 are sent as "1" and "3".
    const int d = deviceOfSlot(slot), n = channelOfSlot(slot);
    const DeviceEntry& device = station_.link.devices.at(d);
    const TestCell& cell = station_.run.slots.at(slot).cell;
    sender_->post({encodeRow({RowKind::Test,
                              {lab.testId, config_.station, std::to_string(device.busAddress + 1),
                               std::to_string(n + 1), device.modelName, programText(station_, slot), lab.startedAt,
                               cell.id.empty() ? PgParam() : PgParam(cell.id), numberParam(cell.nominalAh)}})});
}

// The backups are on the curves and in the results table again: all of it goes once more, and
// the keys drop what the database already holds.
void LabStore::postBackups(int slot)
{
    const RunSlot& run = station_.run.slots.at(slot);
    SlotLab& lab = slots_.at(slot);
    // Each span starts where the previous one ended, the first at 0; the walk stops at the first
    // row spanOfRow rejects, so later rows get no span and no result.
    for (int row = 1; row <= lastFilledResultRow(run.gridList); ++row) {
        StepSpan span;
        if (!spanOfRow(cellsOf(run.gridList, row), lab.spans.empty() ? 0 : lab.spans.back().endSeconds, span))
            break;
        lab.spans.push_back(span);
    }
    postRecorded(slot);
}

// Every ended step's result, every cycle's row and every sample on the curves; the row of a
// step still running is not one of them.
void LabStore::postRecorded(int slot)
{
    // Results are posted only for rows 1 to spans.size(), i.e. the rows that gave a span.
    for (int row = 1; row <= static_cast<int>(slots_.at(slot).spans.size()); ++row)
        postResult(slot, row);
    // With the kept rows cleared, changedCycles sees every cycle row as changed and returns all of
    // them.
    slots_.at(slot).cycles.clear();
    sender_->post(changedCycles(slot));
    // The count of points on the channel's curve (series 2n); each is posted with an empty Live,
    // so clock, capacity and energy go empty.
    const int points = station_.ui.graphs.at(deviceOfSlot(slot)).DpCnt(2 * channelOfSlot(slot));
    for (int i = 0; i < points; ++i)
        postSample(slot, i, {});
}

// Rows the outbox dropped are sent again from the tests' backups once it keeps rows again,
// one test a tick, each only once its backups hold everything it recorded.
void LabStore::replayDropped(const LinkStatus& status)
{
    // status.dropped is a running total; a rise past replayedDrops_ while the outbox is no longer
    // dropping queues every slot holding a test id, each at most once.
    if (!status.dropping && status.dropped > replayedDrops_) {
        replayedDrops_ = status.dropped;
        for (int slot = 0; slot < kSlotTableSize; ++slot)
            if (!slots_[slot].testId.empty() && !std::count(replays_.begin(), replays_.end(), slot))
                replays_.push_back(slot);
    }
    // Only the front slot is checked, so the slots behind it wait until its backups are durable.
    if (replays_.empty() || !backupDurable(station_, replays_.front()))
        return;
    const int slot = replays_.front();
    replays_.erase(replays_.begin());
    // Posts and clears the slot's waiting lists, so a later tick does not send them a second time
    // after the full resend below.
    postWaiting(slot);
    postTestRow(slot);
    postRecorded(slot);
    // A test that already ended gets its end row again; one still running has none.
    if (const auto& end = slots_[slot].end)
        sender_->post({encodeRow({RowKind::TestEnd, *end})});
}

// The sample's index is the last point now on the curve; clock, capacity (with its wrap term) and
// energy (with its offset) are captured now, since a replay from the curve cannot recover them.
void LabStore::sampleRecorded(int slot)
{
    const int d = deviceOfSlot(slot), n = channelOfSlot(slot);
    const RunSlot& run = station_.run.slots.at(slot);
    const SlotLink& link = station_.link.slots.at(slot);
    slots_.at(slot).waitingSamples.push_back(
        {station_.ui.graphs.at(d).DpCnt(2 * n) - 1,
         {std::to_string(epochOf(station_.clock.now())), shortText(link.capacity + link.capacityWrap),
          shortText(link.energy + run.energyOffset)}});
}

void LabStore::stepCompleted(int slot, int row)
{
    SlotLab& lab = slots_.at(slot);
    StepSpan span;
    // A row spanOfRow rejects gets no span but is still queued, so postResult decides later
    // whether it is posted.
    if (spanOfRow(cellsOf(station_.run.slots.at(slot).gridList, row),
                  lab.spans.empty() ? 0 : lab.spans.back().endSeconds, span))
        lab.spans.push_back(span);
    lab.waitingResults.push_back(row);
    // Now, while the curves and the results table are this test's; posted with the result.
    for (std::string& line : changedCycles(slot))
        lab.waitingCycles.push_back(std::move(line));
}

void LabStore::testEnded(int slot, bool finished)
{
    SlotLab& lab = slots_.at(slot);
    // A slot that never got a test id has nothing to end.
    if (lab.testId.empty())
        return;
    // Without durable backups the waiting rows stay queued; runTicked posts them once the backups
    // are durable.
    if (backupDurable(station_, slot))
        postWaiting(slot);
    // Kept in lab.end so replayDropped can resend it; id, UTC end time, and one label for
    // finished, another for stopped.
    lab.end = PgParams{lab.testId, timestampOf(epochOf(station_.clock.now())), finished ? "完成" : "停止"};
    sender_->post({encodeRow({RowKind::TestEnd, *lab.end})});
}

void LabStore::postResult(int slot, int row)
{
    const SlotLab& lab = slots_.at(slot);
    const TextGrid& grid = station_.run.slots.at(slot).gridList;
    // Column 5 holds the step time; a row whose time does not parse, or a slot without a test id,
    // posts nothing.
    const auto seconds = stepTimeSeconds(grid.at(row, 5));
    if (lab.testId.empty() || !seconds)
        return;
    // The early end is looked up by the row's cycle and step texts (columns 0 and 1); its reason
    // is written in the file's words.
    const EarlyEnd* early = earlyEndOfRow(station_.run.slots.at(slot).earlyEnds, grid.at(row, 0), grid.at(row, 1));
    const StepResultPost result{grid.at(row, 0),
                                grid.at(row, 1),
                                grid.at(row, 2),
                                grid.at(row, 3),
                                grid.at(row, 4),
                                std::to_string(*seconds),
                                early ? earlyEndReason(*early, fileText) : std::string()};
    sender_->post({encodeRow({RowKind::Result, result.params(lab.testId)})});
}

// The lines of the test's cycle rows that changed since they were last computed, computed as
// --export-cycles computes them from the saved file.
std::vector<std::string> LabStore::changedCycles(int slot)
{
    // Rows are compared by position with the kept ones: kept three, now four with the third
    // changed, gives lines for indexes 2 and 3. Rows that vanished yield nothing, and the new list
    // replaces the kept one. Without a test id nothing is returned and the kept rows stay.
    SlotLab& lab = slots_.at(slot);
    std::vector<std::string> lines;
    if (lab.testId.empty())
        return lines;
    std::vector<CycleRow> rows = liveCycleRows(station_, slot);
    for (size_t i = 0; i < rows.size(); ++i)
        if (i >= lab.cycles.size() || !(rows[i] == lab.cycles[i]))
            lines.push_back(encodeRow({RowKind::Cycle, cycleParams(lab.testId, rows[i])}));
    lab.cycles = std::move(rows);
    return lines;
}

// Curve point `index` of the slot as a sample, in the data file's own number texts; a live one
// also carries the clock and the step's capacity and energy, which a replayed one cannot know.
void LabStore::postWaiting(int slot)
{
    SlotLab& lab = slots_.at(slot);
    // Sent in this order: results, then cycle lines as one batch, then samples.
    for (int row : lab.waitingResults)
        postResult(slot, row);
    if (!lab.waitingCycles.empty())
        sender_->post(std::move(lab.waitingCycles));
    for (const WaitingSample& sample : lab.waitingSamples)
        postSample(slot, sample.index, sample.live);
    // Cleared only after everything was posted; the moved-from waitingCycles is cleared so it is
    // surely empty.
    lab.waitingResults.clear();
    lab.waitingCycles.clear();
    lab.waitingSamples.clear();
}

void LabStore::postSample(int slot, int index, const Live& live)
{
    const SlotLab& lab = slots_.at(slot);
    // An index of -1 arises when sampleRecorded saw an empty curve; such samples are skipped.
    if (lab.testId.empty() || index < 0)
        return;
    const int d = deviceOfSlot(slot), n = channelOfSlot(slot);
    const CurveGraph& graph = station_.ui.graphs.at(d);
    const RunSlot& run = station_.run.slots.at(slot);
    const float seconds = graph.DpX(2 * n, index);
    // The data file's own texts: time, tab, current, tab, voltage.
    const std::string line = sampleLine(seconds, graph.DpY(2 * n + 1, index), graph.DpY(2 * n, index),
                                        station_.link.devices.at(d).readingCurrentScale);
    // The line is split at its two tabs into time, current and voltage texts.
    const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    const std::string texts[3] = {line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
    // Finds the span that contains the point's time; when none does, the fallback below describes
    // the current step and loop pass, as discharge when the program's mode column says so.
    const std::size_t at = spanIndexOf(lab.spans, seconds);
    StepSpan span{0, run.loopPass, run.currentStep,
                  station_.program.gridRun.at(slot).at(run.currentStep, kColMode) == stepModeLabel(kStepDischarge)};
    if (at < lab.spans.size())
        span = lab.spans[at];
    // The minus sign goes on only for a discharge span with nonzero current, so zero is never sent
    // as "-0".
    const bool negative = span.discharge && graph.DpY(2 * n + 1, index) != 0;
    // The step ordinal is the span index plus one; the last two fields stay empty for replayed
    // samples.
    sender_->post({encodeRow({RowKind::Sample,
                              {lab.testId, std::to_string(index), texts[0], live.unixTime, texts[2],
                               (negative ? "-" : "") + texts[1], std::to_string(span.cycle), std::to_string(at + 1),
                               std::to_string(span.step), live.capacity, live.energy}})});
}

void LabStore::runTicked()
{
    // Waiting rows go first, then a possible replay; channels and the status display all use the
    // same status snapshot.
    for (int slot = 0; slot < kSlotTableSize; ++slot)
        if (backupDurable(station_, slot))
            postWaiting(slot);
    const LinkStatus status = sender_->status();
    replayDropped(status);
    postChannels();
    showLink(status);
}

void LabStore::postChannels()
{
    const std::string now = timestampOf(epochOf(station_.clock.now()));
    std::vector<PgParams> rows;
    // Devices with model code 0 are skipped; every channel of each remaining device gets a row,
    // all stamped with one timestamp.
    for (int d = 0; d < kMaxDevices; ++d) {
        const DeviceEntry& device = station_.link.devices[d];
        if (device.modelCode == 0)
            continue;
        for (int n = 0; n < kChannelsPerDevice; ++n) {
            const int s = slotOf(d, n);
            const RunSlot& run = station_.run.slots[s];
            const SlotLink& link = station_.link.slots[s];
            const std::string& id = slots_[s].testId;
            // First match wins: absent, then error, then running, then idle; "stopped" means not
            // busy but still holding a test id.
            const char* state = !station_.ui.panels[d].Conn[n] ? "absent"
                                : run.voltageError             ? "error"
                                : run.busy                     ? "running"
                                : id.empty()                   ? "idle"
                                                               : "stopped";
            // Current is signed only while busy in discharge mode with a nonzero reading.
            const bool negative = run.busy && link.startMode == kModeDischarge && link.current != 0;
            // The step is reported as 0 when the channel is not busy.
            rows.push_back({config_.station, std::to_string(device.busAddress + 1), std::to_string(n + 1), state,
                            station_.ui.panels[d].tiles[n].Txt, shortText(link.voltage),
                            (negative ? "-" : "") + shortText(link.current),
                            shortText(link.capacity + link.capacityWrap), shortText(link.energy + run.energyOffset),
                            std::to_string(run.busy ? run.currentStep : 0), std::to_string(run.loopPass),
                            link.running ? "true" : "false", id.empty() ? PgParam() : PgParam(id), now});
        }
    }
    sender_->postChannels(std::move(rows));
}

void LabStore::writeTestId(const std::string& path, const std::string& id)
{
    // Without it a continue would begin a second test and the first would never end.
    if (replaceFile(path, id + "\n"))
        return;
    // A failed write is logged in the files' words and, when announce is set, shown in the
    // operator's.
    const Text pattern = KLV_TEXT("Lab", "实验室库: 无法写入 %1");
    klvLog(station_, fillIn(fileText(pattern), {path}));
    if (announce)
        announce(fillIn(screenText(pattern), {path}));
}

std::string LabStore::statusText(const LinkStatus& status)
{
    // First match wins: not connected, then a send error, then rows set aside, else plain
    // connected.
    const std::string backlog = std::to_string(status.backlog), setAside = std::to_string(status.setAside);
    if (!status.connected)
        return fillIn(screenText(KLV_TEXT("Lab", "实验室库: 未连接, 积压 %1 条")), {backlog});
    // Connected is not enough: the rows must also be going.
    if (!status.sendError.empty())
        return fillIn(screenText(KLV_TEXT("Lab", "实验室库: 发送出错, 积压 %1 条, 已搁置 %2 条")), {backlog, setAside});
    if (status.setAside > 0)
        return fillIn(screenText(KLV_TEXT("Lab", "实验室库: 已连接, 已搁置 %1 条")), {setAside});
    return screenText(KLV_TEXT("Lab", "实验室库: 已连接"));
}

void LabStore::showLink(const LinkStatus& status)
{
    // The status bar speaks the operator's language; the log lines below stay as they are.
    const std::string text = statusText(status);
    // Tooltip: the translated reason while disconnected, the redacted uri when sending works, else
    // the send error.
    const std::string tooltip = !status.connected          ? screenText({"Lab", status.reason.c_str()})
                                : status.sendError.empty() ? redactUri(config_.uri)
                                                           : status.sendError;
    // The status bar is redrawn only when text or tooltip changed since the last call.
    if (showStatus && (text != shownText_ || tooltip != shownTooltip_))
        showStatus(text, tooltip);
    shownText_ = text;
    shownTooltip_ = tooltip;

    // Each line in the files' words for the klv log and in the operator's for the announcement.
    struct Line {
        std::string file, shown;
    };
    const auto line = [](Text pattern, const std::string& fileArg, const std::string& shownArg) {
        return Line{fillIn(fileText(pattern), {fileArg}), fillIn(screenText(pattern), {shownArg})};
    };
    std::vector<Line> lines;
    // firstShow_ forces the connection line on the first call; after that it appears only when
    // connected or reason differs from the last shown status.
    if (firstShow_ || status.connected != shown_.connected || status.reason != shown_.reason)
        lines.push_back(status.connected ? line(KLV_TEXT("Lab", "实验室库: 已连接 %1"), redactUri(config_.uri),
                                                redactUri(config_.uri))
                                         : line(KLV_TEXT("Lab", "实验室库: 未连接, %1"), status.reason,
                                                screenText({"Lab", status.reason.c_str()})));
    if (!status.problem.empty() && status.problem != shown_.problem)
        lines.push_back({status.problem, status.problemShown});
    if (status.connected && !status.sendError.empty() && status.sendError != shown_.sendError)
        lines.push_back(line(KLV_TEXT("Lab", "实验室库: 发送出错, %1"), status.sendError, status.sendError));
    // Before the first connect attempt has ended there is nothing to say yet.
    if (firstShow_ && !status.connected && status.reason == "尚未连接")
        return;
    // Reached only past the early return, so the first connect result is still compared with the
    // initial state.
    firstShow_ = false;
    shown_ = status;
    // Each line goes to the klv log and, when announce is set, to the operator.
    for (const Line& said : lines) {
        klvLog(station_, said.file);
        if (announce)
            announce(said.shown);
    }
}

}  // namespace klv::lab
