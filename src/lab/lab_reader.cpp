/*
 * Reads the lab database for the viewing pages, each method one query or a few through pool_ with
 * its values as bound parameters. Results become plain structs row by row through Row, which takes
 * every cell as text and maps NULL to an empty string, zero or an empty optional, depending on the
 * accessor the caller picks. Times arrive as Unix seconds from extract(epoch). Long data is
 * bounded: curves fetch only chosen sample numbers, tests come a page at a time, and samples reach
 * a callback in chunks it can stop.
 */
#include "lab/lab_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "view/curve_scale.h"

namespace klv::lab {

namespace {

// Times leave the database as Unix seconds; the page shows them in the reader's zone.
const char* const kTestColumns =
    "id::text, station, device, channel, model, program, extract(epoch FROM started_at), "
    "extract(epoch FROM ended_at), end_reason, cell_id, nominal_capacity_ah";

// One row of a result, read by column.
struct Row {
    const PgResult& r;
    int row;

    std::optional<std::string> text(int c) const
    {
        // text keeps NULL apart from an empty string; str below folds both into empty.
        return r.isNull(row, c) ? std::nullopt : std::optional(r.value(row, c));
    }
    std::string str(int c) const { return r.isNull(row, c) ? std::string() : r.value(row, c); }
    double real(int c) const
    {
        const std::string t = str(c);
        double value = 0;
        // from_chars leaves value at 0 when the text is empty or not a number, so a NULL cell
        // reads as 0. Numeric text such as "3.71" parses directly.
        std::from_chars(t.data(), t.data() + t.size(), value);
        return value;
    }
    std::optional<double> maybeReal(int c) const { return r.isNull(row, c) ? std::nullopt : std::optional(real(c)); }
    // Truncates toward zero through the double: "12" gives 12, and NULL gives 0.
    int whole(int c) const { return static_cast<int>(real(c)); }
};

// Calls f with every row of the result.
template <typename F>
void eachRow(const PgResult& r, F f)
{
    for (int i = 0; i < r.rows(); ++i)
        f(Row{r, i});
}

TestRow testRow(const Row& r)
{
    // Positions follow kTestColumns. started_at (6) is read as a plain number, so NULL becomes 0,
    // while ended_at, end_reason, cell_id and the nominal capacity stay empty when NULL.
    return TestRow{r.str(0),  r.str(1),       r.whole(2), r.whole(3), r.str(4),       r.str(5),
                   r.real(6), r.maybeReal(7), r.text(8),  r.text(9),  r.maybeReal(10)};
}

// A list of test ids as a PostgreSQL array literal; the callers have checked that each is a UUID.
std::string idArray(const std::vector<std::string>& ids)
{
    // Joins without spaces or quotes: two ids give {a,b}, and none gives {}, which ANY matches
    // against nothing.
    std::string out = "{";
    for (const std::string& id : ids)
        out += (out.size() > 1 ? "," : "") + id;
    return out + "}";
}

}  // namespace

std::vector<StationRow> LabReader::stations()
{
    std::vector<StationRow> out;
    // The last column is the age since last_seen in seconds, taken on the database's own clock, so
    // the reader's clock plays no part.
    eachRow(pool_.query("SELECT name, host, version, extract(epoch FROM last_seen), "
                        "extract(epoch FROM now() - last_seen) FROM cellward.station ORDER BY name",
                        {}),
            [&](const Row& r) {
                out.push_back(StationRow{r.str(0), r.str(1), r.str(2), r.real(3), r.real(4)});
            });
    return out;
}

std::vector<ChannelRow> LabReader::channels()
{
    std::vector<ChannelRow> out;
    eachRow(pool_.query("SELECT station, device, channel, state, status, voltage_volt, current_ampere, capacity_ah, "
                        "energy_wh, step, loop_pass, running, test_id::text "
                        "FROM cellward.channel_state ORDER BY station, device, channel",
                        {}),
            [&](const Row& r) {
                // running arrives as PostgreSQL's boolean text "t" or "f". test_id stays empty
                // when the channel has no test.
                out.push_back(ChannelRow{r.str(0), r.whole(1), r.whole(2), r.str(3), r.str(4), r.real(5), r.real(6),
                                         r.real(7), r.real(8), r.whole(9), r.whole(10), r.str(11) == "t", r.text(12)});
            });
    return out;
}

std::optional<TestRow> LabReader::test(const std::string& id)
{
    const PgResult r =
        pool_.query(std::string("SELECT ") + kTestColumns + " FROM cellward.test WHERE id = $1::uuid", {id});
    // No row means no test has this id.
    if (r.rows() == 0)
        return std::nullopt;
    return testRow(Row{r, 0});
}

std::vector<StepResultRow> LabReader::stepResults(const std::string& id)
{
    std::vector<StepResultRow> out;
    eachRow(pool_.query("SELECT cycle, step, mode, capacity_ah, energy_wh, seconds "
                        "FROM cellward.step_result WHERE test_id = $1::uuid ORDER BY cycle, step",
                        {id}),
            [&](const Row& r) {
                out.push_back(StepResultRow{r.whole(0), r.whole(1), r.str(2), r.real(3), r.real(4), r.real(5)});
            });
    return out;
}

// Samples are numbered from 0 without gaps, so the chosen ones are fetched by key: a
// million-sample test costs a few thousand index lookups, not a scan.
CurveSamples LabReader::curve(const std::string& id, int width)
{
    CurveSamples c;
    // max(seq)+1 equals the sample count only because seq runs from 0 without gaps. coalesce turns
    // a test with no samples into 0.
    const PgResult count =
        pool_.query("SELECT coalesce(max(seq) + 1, 0) FROM cellward.sample WHERE test_id = $1::uuid", {id});
    c.total = static_cast<long long>(Row{count, 0}.real(0));
    if (c.total == 0)
        return c;
    c.step = decimationStep(static_cast<int>(c.total), width);
    // Sample numbers 0, 1, 1+step, 1+2·step and so on are chosen. For 10 samples with step 4 this
    // gives {0,1,5,9}; since 9 is already the last one, it is not added twice. A single sample
    // gives {0}.
    std::string seqs = "{0";
    long long last = 0;
    for (long long i = 1; i <= c.total - 1; i += c.step) {
        seqs += "," + std::to_string(i);
        last = i;
    }
    // Keeps the curve's end: with 11 samples and step 4 the loop stops at 9, so 10 is appended.
    if (last != c.total - 1)
        seqs += "," + std::to_string(c.total - 1);
    seqs += "}";
    // ORDER BY seq keeps time, voltage and current aligned by index and in time order.
    eachRow(pool_.query("SELECT test_time_second, voltage_volt, current_ampere FROM cellward.sample "
                        "WHERE test_id = $1::uuid AND seq = ANY($2::int[]) ORDER BY seq",
                        {id, seqs}),
            [&](const Row& r) {
                c.time.push_back(r.real(0));
                c.voltage.push_back(r.real(1));
                c.current.push_back(r.real(2));
            });
    return c;
}

TestPage LabReader::tests(const TestFilter& f)
{
    TestPage page;
    // Each filter is skipped by its empty value: "" for station, dates, program and cell, 0 for
    // device and channel. The to date is inclusive, since +1 moves the bound to the following day.
    // Program and cell match as case-insensitive substrings. One row more than a page is asked
    // for, to learn whether another page follows. id breaks ties in started_at so pages neither
    // overlap nor skip.
    eachRow(pool_.query(std::string("SELECT ") + kTestColumns +
                            " FROM cellward.test WHERE ($1 = '' OR station = $1) AND ($2::int = 0 OR device = $2::int) "
                            "AND ($3::int = 0 OR channel = $3::int) "
                            "AND ($4 = '' OR started_at >= nullif($4, '')::date) "
                            "AND ($5 = '' OR started_at < nullif($5, '')::date + 1) "
                            "AND ($6 = '' OR strpos(lower(program), lower($6)) > 0) "
                            "AND ($9 = '' OR strpos(lower(coalesce(cell_id, '')), lower($9)) > 0) "
                            "ORDER BY started_at DESC, id LIMIT $7::int OFFSET $8::int",
                        {f.station, std::to_string(f.device), std::to_string(f.channel), f.from, f.to, f.program,
                         std::to_string(kPageSize + 1), std::to_string(static_cast<long long>(f.page) * kPageSize),
                         f.cell}),
            [&](const Row& r) { page.tests.push_back(testRow(r)); });
    // Having kPageSize + 1 rows means a next page exists; that extra row belongs to it and is
    // dropped here.
    page.more = page.tests.size() > static_cast<std::size_t>(kPageSize);
    if (page.more)
        page.tests.pop_back();
    return page;
}

std::vector<CycleRow> LabReader::cycles(const std::string& id)
{
    std::vector<CycleRow> out;
    eachRow(pool_.query("SELECT cycle_count, start_time_second, end_time_second, charging_capacity_ah, "
                        "discharging_capacity_ah, charging_energy_wh, discharging_energy_wh, "
                        "coulombic_efficiency_pct, energy_efficiency_pct, mean_charging_voltage_volt, "
                        "mean_discharging_voltage_volt, maximum_voltage_volt, minimum_voltage_volt, "
                        "discharge_capacity_retention_pct, cumulative_throughput_ah "
                        "FROM cellward.cycle WHERE test_id = $1::uuid ORDER BY cycle_count",
                        {id}),
            [&](const Row& r) {
                // The station's table counts test time in whole seconds.
                const auto seconds = [&](int c) {
                    // Rounds to the nearest whole second, so 59.6 gives 60. NULL stays empty.
                    const auto v = r.maybeReal(c);
                    return v ? std::optional(std::llround(*v)) : std::nullopt;
                };
                out.push_back(CycleRow{r.whole(0), seconds(1), seconds(2), r.maybeReal(3), r.maybeReal(4),
                                       r.maybeReal(5), r.maybeReal(6), r.maybeReal(7), r.maybeReal(8), r.maybeReal(9),
                                       r.maybeReal(10), r.maybeReal(11), r.maybeReal(12), r.maybeReal(13), r.real(14)});
            });
    return out;
}

std::vector<CycleSeries> LabReader::cycleSeries(const std::vector<std::string>& ids)
{
    // Ids are lowercased to match the uuid::text the database returns, which is what keys found.
    std::vector<std::string> wanted = ids;
    for (std::string& id : wanted)
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string array = idArray(wanted);
    std::map<std::string, CycleSeries> found;
    eachRow(
        pool_.query(std::string("SELECT ") + kTestColumns + " FROM cellward.test WHERE id = ANY($1::uuid[])", {array}),
        [&](const Row& r) {
            TestRow t = testRow(r);
            found[t.id].test = std::move(t);
        });
    // Each test's cycles walked in order down the primary key's index: no sort of the whole lot,
    // which would spill to disk at a hundred tests of a thousand cycles.
    eachRow(pool_.query("SELECT t.id::text, s.* FROM cellward.test t, LATERAL (SELECT json_agg(cycle_count)::text, "
                        "json_agg(discharging_capacity_ah)::text, json_agg(discharge_capacity_retention_pct)::text "
                        "FROM (SELECT cycle_count, discharging_capacity_ah, discharge_capacity_retention_pct "
                        "FROM cellward.cycle WHERE test_id = t.id ORDER BY cycle_count) c HAVING count(*) > 0) s "
                        "WHERE t.id = ANY($1::uuid[])",
                        {array}),
            [&](const Row& r) {
                // Series are used only for a test the first query found.
                const auto it = found.find(r.str(0));
                if (it != found.end())
                    it->second = CycleSeries{std::move(it->second.test), r.str(1), r.str(2), r.str(3)};
            });
    std::vector<CycleSeries> out;
    // The result follows the caller's order. Ids with no test in the database are left out.
    for (const std::string& id : wanted) {
        const auto it = found.find(id);
        if (it == found.end())
            continue;
        out.push_back(std::move(it->second));
        found.erase(it);  // a test asked for twice is drawn once
    }
    return out;
}

void LabReader::samples(const std::string& id, const std::function<bool(const std::vector<SampleRow>&)>& chunk)
{
    std::vector<SampleRow> out;
    // Keyset paging on seq: each query starts one past the last seq seen, with no OFFSET, so a
    // deep chunk costs no more than the first.
    for (long long next = 0;;) {
        const PgResult r = pool_.query(
            "SELECT seq, test_time_second, unix_time_second, voltage_volt, current_ampere, cycle_count, step_count, "
            "step_index FROM cellward.sample WHERE test_id = $1::uuid AND seq >= $2::int ORDER BY seq LIMIT $3::int",
            {id, std::to_string(next), std::to_string(kSampleChunk)});
        if (r.rows() == 0)
            return;
        out.clear();
        eachRow(r, [&](const Row& row) {
            out.push_back(SampleRow{row.whole(0), row.real(1), row.maybeReal(2), row.real(3), row.real(4), row.whole(5),
                                    row.whole(6), row.whole(7)});
        });
        // out is never empty here, because an empty result returned above.
        next = out.back().seq + 1;
        // A short chunk is the last one, so no extra query follows; the callback returns false to
        // stop early. A count that is an exact multiple of kSampleChunk ends with one further
        // query that finds nothing.
        if (!chunk(out) || r.rows() < kSampleChunk)
            return;
    }
}

}  // namespace klv::lab
