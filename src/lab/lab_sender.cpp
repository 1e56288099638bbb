/*
 * Runs the worker that carries station rows to the lab database through an outbox on disk. Posted
 * lines and the latest channel rows pass under mutex_ to the thread, which wakes every batchEvery
 * or on stop. On each pass it appends lines to the outbox, connects with doubling back-off,
 * refreshes the station heartbeat and channel table, then sends each sealed segment as one
 * transaction, removing it only after the commit. Status is the one thing other threads read,
 * copied under the same lock. Failures that can pass retry the same segment later, while rows the
 * schema refuses are set aside so the rest can flow.
 */
#include "lab/lab_sender.h"

#include <map>

#include "common/screen_text.h"

#include "lab/outbox_row.h"
#include "lab/schema_migration.h"

namespace klv::lab {

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kTestColumns = {
    "id", "station", "device", "channel", "model", "program", "started_at", "cell_id", "nominal_capacity_ah"};
const std::vector<std::string> kSampleColumns = {
    "test_id",     "seq",        "test_time_second", "unix_time_second", "voltage_volt",  "current_ampere",
    "cycle_count", "step_count", "step_index",       "step_capacity_ah", "step_energy_wh"};
const std::vector<std::string> kResultColumns = {"test_id",     "cycle",     "step",    "mode",
                                                 "capacity_ah", "energy_wh", "seconds", "early_end"};
const std::vector<std::string> kCycleColumns = {"test_id",
                                                "cycle_count",
                                                "start_time_second",
                                                "end_time_second",
                                                "charging_capacity_ah",
                                                "discharging_capacity_ah",
                                                "charging_energy_wh",
                                                "discharging_energy_wh",
                                                "coulombic_efficiency_pct",
                                                "energy_efficiency_pct",
                                                "mean_charging_voltage_volt",
                                                "mean_discharging_voltage_volt",
                                                "maximum_voltage_volt",
                                                "minimum_voltage_volt",
                                                "discharge_capacity_retention_pct",
                                                "cumulative_throughput_ah"};

// A cycle's row is sent whenever it changes: the latest one stands.
std::string cycleUpdate()
{
    // Only columns from index 2 on are updated; test_id and cycle_count form the conflict key.
    std::string sql = "ON CONFLICT (test_id, cycle_count) DO UPDATE SET ";
    for (size_t c = 2; c < kCycleColumns.size(); ++c)
        sql += (c > 2 ? ", " : "") + kCycleColumns[c] + " = EXCLUDED." + kCycleColumns[c];
    return sql;
}

// One statement may not update a row twice: of a cycle's rows in a segment the last goes.
std::vector<PgParams> latestCycles(std::vector<PgParams> rows)
{
    // Keyed on test_id and cycle_count, the first two fields of a cycle row; the map ends holding
    // each key's last index. Rows [A1, B1, A1'] keep B1 and A1', in that order.
    std::map<std::pair<PgParam, PgParam>, size_t> last;
    for (size_t i = 0; i < rows.size(); ++i)
        last[{rows[i][0], rows[i][1]}] = i;
    std::vector<PgParams> kept;
    for (size_t i = 0; i < rows.size(); ++i)
        if (last[{rows[i][0], rows[i][1]}] == i)
            kept.push_back(std::move(rows[i]));
    return kept;
}
const std::vector<std::string> kChannelColumns = {
    "station",     "device",    "channel", "state",     "status",  "voltage_volt", "current_ampere",
    "capacity_ah", "energy_wh", "step",    "loop_pass", "running", "test_id",      "updated_at"};
constexpr const char* kChannelUpdate =
    "ON CONFLICT (station, device, channel) DO UPDATE SET state = EXCLUDED.state, status = EXCLUDED.status,"
    " voltage_volt = EXCLUDED.voltage_volt, current_ampere = EXCLUDED.current_ampere,"
    " capacity_ah = EXCLUDED.capacity_ah, energy_wh = EXCLUDED.energy_wh, step = EXCLUDED.step,"
    " loop_pass = EXCLUDED.loop_pass, running = EXCLUDED.running, test_id = EXCLUDED.test_id,"
    " updated_at = EXCLUDED.updated_at";

// Only a row the schema refuses (data exception 22, integrity 23) fails again however often it
// is sent. Everything else passes: the link (08), resources (53, a full disk), an operator
// (57), locks (55P03), a read-only server (25006), serialization (40).
bool isDataError(const std::string& sqlState) { return sqlState.rfind("22", 0) == 0 || sqlState.rfind("23", 0) == 0; }

}  // namespace

LabSender::LabSender(std::string uri, std::string outboxFolder, StationInfo info, SenderTiming timing,
                     std::uint64_t outboxReserveBytes)
        : uri_(std::move(uri)), info_(std::move(info)), timing_(timing),
          outbox_(std::move(outboxFolder), outboxReserveBytes), retry_(timing.firstRetry), sendRetry_(timing.firstRetry)
{
    // backlog counts what an earlier run left in the outbox, so the status is right before the
    // thread's first pass.
    status_.backlog = outbox_.backlog();
    status_.reason = KLV_NOOP("Lab", "尚未连接");
    // Started after every member it uses is built, since run reads them at once.
    thread_ = std::thread([this] { run(); });
}

LabSender::~LabSender() { stop(); }

std::int64_t LabSender::stop(std::chrono::milliseconds within)
{
    // Joinable only the first time: a second stop, or the destructor after one, just returns the
    // backlog.
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stopWithin_ = within;
        }
        wake_.notify_all();
        thread_.join();
    }
    return status().backlog;
}

void LabSender::post(std::vector<std::string> lines)
{
    std::lock_guard lock(mutex_);
    // Appends, so lines from several posts keep their order until the thread swaps them out.
    posted_.insert(posted_.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

void LabSender::postChannels(std::vector<PgParams> rows)
{
    std::lock_guard lock(mutex_);
    // Replaces rather than appends, since only the latest channel state is sent.
    channels_ = std::move(rows);
    channelsNew_ = true;
}

LinkStatus LabSender::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

void LabSender::run()
{
    std::vector<std::string> rows;
    std::vector<PgParams> channels;
    for (bool stop = false; !stop;) {
        {
            std::unique_lock lock(mutex_);
            // Wakes early only for stop; otherwise rows gather for batchEvery.
            wake_.wait_for(lock, timing_.batchEvery, [this] { return stopping_; });
            rows.swap(posted_);
            // Channel rows are taken only when new ones came. A batch left after a failed upsert
            // then stays in channels and is tried again, instead of being swapped for an empty
            // vector.
            if (channelsNew_)
                channels.swap(channels_);
            channelsNew_ = false;
            stop = stopping_;
            if (stop)
                sendUntil_ = Clock::now() + stopWithin_;
        }
        // Rows reach the outbox on disk before any send is tried.
        keep(rows);
        rows.clear();
        const Clock::time_point now = Clock::now();
        // No new connection is tried while stopping; a link that is already open still sends what
        // it can.
        if (!stop)
            connectIfDue(now);
        if (db_.connected() && now >= nextHeartbeat_ && upsertStation())
            nextHeartbeat_ = now + timing_.heartbeatEvery;
        // Channel rows are cleared only once written, so a failed upsert tries the same rows next
        // pass unless newer ones replace them.
        if (db_.connected() && !channels.empty() && now >= nextChannels_ && upsertChannels(channels)) {
            channels.clear();
            nextChannels_ = now + timing_.channelsEvery;
        }
        // The open segment is sealed first, so the rows just kept go out in this send.
        if (db_.connected() && (now >= nextSend_ || stop)) {
            outbox_.seal();
            carry_.sealed();
            sendSegments(now);
        }
        // Status is published once per pass. reason is cleared only while connected, so it keeps
        // the last cause otherwise.
        std::lock_guard lock(mutex_);
        status_.connected = db_.connected();
        status_.backlog = outbox_.backlog();
        if (status_.connected)
            status_.reason.clear();
    }
}

// Under the status lock. QCoreApplication::translate, behind screenText, may run on any thread.
void LabSender::setProblem(Text pattern, std::initializer_list<std::string> args)
{
    // problem holds the files' form and problemShown the screen's, both from the same pattern and
    // arguments.
    status_.problem = fillIn(fileText(pattern), args);
    status_.problemShown = fillIn(screenText(pattern), args);
}

// Rows are never kept only in memory: what the outbox cannot keep is dropped, counted and
// said, and the station sends it again later from the tests' backups.
void LabSender::keep(const std::vector<std::string>& rows)
{
    if (rows.empty())
        return;
    const Outbox::Append kept = outbox_.append(carry_.carried(rows));
    // carry_ is told of the append only when the outbox returned Kept.
    if (kept == Outbox::Append::Kept)
        carry_.kept();
    std::lock_guard lock(mutex_);
    status_.dropping = kept != Outbox::Append::Kept;
    if (!status_.dropping)
        return;
    // Counts the rows posted in this batch; dropping stays set until a later append is kept.
    status_.dropped += static_cast<std::int64_t>(rows.size());
    const Text problem = kept == Outbox::Append::BelowReserve
                             ? KLV_TEXT("Lab", "实验室库的待发数据已到磁盘的保留空间 (%1), 之后从备份补发")
                             : KLV_TEXT("Lab", "实验室库的待发数据写不进磁盘 (%1), 之后从备份补发");
    setProblem(problem, {outbox_.folder()});
}

void LabSender::connectIfDue(Clock::time_point now)
{
    // A connection is tried again only after nextTry_, which lost() pushes back after each
    // failure.
    if (db_.connected() || now < nextTry_)
        return;
    db_.setStatementTimeout(timing_.statementTimeout);
    std::string why;
    if (!db_.connect(uri_, timing_.connectTimeout)) {
        why = db_.error();
    } else {
        // The link counts as up only once the schema is migrated and the station row is written; a
        // failure at any step closes it through lost.
        const MigrationResult schema = migrate(db_);
        if (!schema.ok)
            why = schema.message;
        else if (!upsertStation())
            why = db_.error();
    }
    if (why.empty()) {
        // Success resets the back-off to firstRetry.
        retry_ = timing_.firstRetry;
        nextHeartbeat_ = now + timing_.heartbeatEvery;
        return;
    }
    lost(why);
}

void LabSender::lost(const std::string& why)
{
    db_.close();
    // Back-off doubles up to longestRetry: with 1 s and 8 s, the waits run 1, 2, 4, 8, 8 s.
    nextTry_ = Clock::now() + retry_;
    retry_ = std::min(retry_ * 2, timing_.longestRetry);
    std::lock_guard lock(mutex_);
    status_.connected = false;
    status_.reason = why;
}

bool LabSender::upsertStation()
{
    const PgResult r = db_.exec(
        "INSERT INTO cellward.station (name, host, version, last_seen) VALUES ($1, $2, $3, now())"
        " ON CONFLICT (name) DO UPDATE SET host = EXCLUDED.host, version = EXCLUDED.version,"
        " last_seen = EXCLUDED.last_seen",
        {info_.name, info_.host, info_.version});
    if (!r.ok())
        lost(r.error());
    return r.ok();
}

bool LabSender::upsertChannels(const std::vector<PgParams>& rows)
{
    const PgResult r = db_.insertRows("cellward.channel_state", kChannelColumns, rows, kChannelUpdate);
    if (!r.ok())
        lost(r.error());
    return r.ok();
}

void LabSender::sendSegments(Clock::time_point now)
{
    for (const std::string& segment : outbox_.sealedSegments()) {
        // Stopping: what is left waits in the outbox for the next start.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(sendUntil_ - Clock::now());
        if (left <= std::chrono::milliseconds(0))
            return;
        // The statement timeout shrinks to the time left, so one statement cannot hold the stop
        // much past its deadline.
        db_.setStatementTimeout(std::min(timing_.statementTimeout, left));
        const std::vector<std::string> lines = Outbox::readSegment(segment);
        if (sendRows(lines)) {
            // A segment is removed only after its transaction committed. A crash before this sends
            // it again, and the fallback in sendRows takes a replay without doubling rows.
            outbox_.remove(segment, static_cast<std::int64_t>(lines.size()));
            sendRetry_ = timing_.firstRetry;
            std::lock_guard lock(mutex_);
            status_.sendError.clear();
            continue;
        }
        // A lost link leaves the segment in the outbox for after reconnecting; lost already
        // recorded why.
        if (!db_.connected())
            return;
        const std::string why = db_.error();
        // Ends the failed transaction so the connection can take the next statements.
        db_.exec("ROLLBACK");
        // failedState_ holds the SQLSTATE sendTransaction recorded for the statement that failed.
        if (!isDataError(failedState_)) {
            sendFailed(why, now);
            return;
        }
        // Rows the schema refuses would block every row behind them however often they went
        // again: they are set aside for a person to look at.
        outbox_.setAside(segment, static_cast<std::int64_t>(lines.size()));
        std::lock_guard lock(mutex_);
        status_.setAside += static_cast<std::int64_t>(lines.size());
        setProblem(KLV_TEXT("Lab", "实验室库拒收了 %1: %2"), {segment, why});
    }
}

// A refusal that passes: the same segment goes again later, each time a little later.
void LabSender::sendFailed(const std::string& why, Clock::time_point now)
{
    // Sends then wait until nextSend_, and the wait doubles up to longestRetry; a successful
    // segment resets it to firstRetry.
    nextSend_ = now + sendRetry_;
    sendRetry_ = std::min(sendRetry_ * 2, timing_.longestRetry);
    std::lock_guard lock(mutex_);
    status_.sendError = why;
}

// One transaction for the rows of one segment: tests before the samples, results and cycles
// that refer to them, ends last. Samples go by COPY, the quickest way in; a segment the database
// already holds in part (sent again after a crash or a continue) makes that fail as a whole,
// and the keyed inserts, which a replay doubles nothing with, take the segment instead.
bool LabSender::sendRows(const std::vector<std::string>& lines)
{
    SegmentRows rows;
    for (const std::string& line : lines) {
        // Each row's kind picks its list, and any kind not named here goes to ends.
        std::optional<OutboxRow> row = decodeRow(line);
        if (!row)
            continue;  // a line no station wrote: nothing to send
        auto& into = row->kind == RowKind::Test     ? rows.tests
                     : row->kind == RowKind::Sample ? rows.samples
                     : row->kind == RowKind::Result ? rows.results
                     : row->kind == RowKind::Cycle  ? rows.cycles
                                                    : rows.ends;
        into.push_back(std::move(row->fields));
    }
    // Duplicates are removed before sending, because one INSERT ... ON CONFLICT DO UPDATE cannot
    // touch the same row twice.
    rows.cycles = latestCycles(std::move(rows.cycles));
    if (sendTransaction(rows, true))
        return true;
    // Only a unique violation (23505) on a live link is retried, with keyed inserts in place of
    // COPY; any other failure goes back to sendSegments.
    if (failedState_ != "23505" || !db_.connected())
        return false;
    db_.exec("ROLLBACK");
    return sendTransaction(rows, false);
}

bool LabSender::sendTransaction(const SegmentRows& rows, bool copySamples)
{
    failedState_.clear();
    bool ok = true;
    // check records the first failure's SQLSTATE, and later steps are skipped through ok, so
    // failedState_ names the statement that failed.
    auto check = [&](const PgResult& r) {
        ok = r.ok();
        if (!ok)
            failedState_ = r.sqlState();
    };
    check(db_.exec("BEGIN"));
    auto insert = [&](const char* table, const std::vector<std::string>& columns, const std::vector<PgParams>& list) {
        if (ok && !list.empty())
            check(db_.insertRows(table, columns, list, "ON CONFLICT DO NOTHING"));
    };
    insert("cellward.test", kTestColumns, rows.tests);
    // COPY has no ON CONFLICT, so a sample already present fails the whole transaction with 23505.
    if (copySamples && ok && !rows.samples.empty())
        check(db_.copyRows("cellward.sample", kSampleColumns, rows.samples));
    else
        insert("cellward.sample", kSampleColumns, rows.samples);
    insert("cellward.step_result", kResultColumns, rows.results);
    if (ok && !rows.cycles.empty())
        check(db_.insertRows("cellward.cycle", kCycleColumns, rows.cycles, cycleUpdate()));
    // Ends run after the test rows, so an end can find a test inserted from the same segment; an
    // end whose test is missing updates nothing.
    for (const PgParams& end : rows.ends)
        if (ok)
            check(db_.exec("UPDATE cellward.test SET ended_at = $2, end_reason = $3 WHERE id = $1", end));
    if (ok)
        check(db_.exec("COMMIT"));
    // On a lost link the connection is closed and the back-off set here; otherwise the caller
    // rolls back.
    if (!ok && !db_.connected())
        lost(db_.error());
    return ok;
}

}  // namespace klv::lab
