/*
 * Registers the lab page's JSON routes: live channel state, a filtered and paged test list, one
 * test with its step results, and a downsampled curve, plus a CSV download of all samples and then
 * the cycle routes. Query numbers are parsed strictly and fall back to defaults. streamBdf feeds
 * the download from the reader's sample chunks into a chunked response, so the whole test never
 * sits in memory at once.
 */
#include <charconv>
#include <exception>

#include "lab/lab_reader.h"
#include "labweb/api_answers.h"
#include "labweb/bdf_csv.h"
#include "labweb/json_writer.h"
#include "labweb/lab_server.h"
#include "labweb/live_state.h"

namespace klv {

namespace {

// The whole text must parse: "12x" or an absent parameter yields the fallback; "-3" parses as -3
// and is left to the caller to clamp.
long long number(const httplib::Request& req, const char* name, long long fallback)
{
    const std::string text = req.get_param_value(name);
    long long value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// "1-3" is device 1 channel 3; "2" all channels of device 2.
void channelFilter(const std::string& text, lab::TestFilter& f)
{
    // "1-3" sets device 1 and channel 3, "2" only the device; a part that does not parse leaves
    // that field of the filter unchanged, and empty text changes nothing.
    const auto dash = text.find('-');
    const std::string device = text.substr(0, dash);
    std::from_chars(device.data(), device.data() + device.size(), f.device);
    if (dash != std::string::npos)
        std::from_chars(text.data() + dash + 1, text.data() + text.size(), f.channel);
}

void writeNumbers(JsonWriter& w, const char* name, const std::vector<double>& xs)
{
    w.key(name).beginArray();
    for (const double x : xs)
        w.value(x);
    w.endArray();
}

}  // namespace

void LabServer::routeApi()
{
    http_.Get("/api/live", [this](const httplib::Request& req, httplib::Response& res) {
        // Not wrapped by guarded; the live poller's failure is checked here instead and answers
        // 503 the same way.
        if (!live_.failure().empty())
            unreachable(res);
        else
            res.set_content(live_.json(number(req, "since", 0)), kJson);
    });
    http_.Get("/api/tests", guarded([this](const httplib::Request& req, httplib::Response& res) {
                  lab::TestFilter f;
                  f.station = req.get_param_value("station");
                  channelFilter(req.get_param_value("channel"), f);
                  f.from = req.get_param_value("from");
                  f.to = req.get_param_value("to");
                  f.program = req.get_param_value("program");
                  f.cell = req.get_param_value("cell");
                  // A negative page is clamped to 0.
                  f.page = static_cast<int>(std::max(0LL, number(req, "page", 0)));
                  const lab::TestPage page = reader_.tests(f);
                  JsonWriter w;
                  w.beginObject().key("page").value(f.page).key("more").value(page.more).key("tests").beginArray();
                  for (const lab::TestRow& t : page.tests) {
                      w.beginObject();
                      writeTest(w, t);
                      w.endObject();
                  }
                  res.set_content(w.endArray().endObject().take(), kJson);
              }));
    http_.Get(std::string("/api/tests/") + kTestId,
              ofTest(reader_, [this](const lab::TestRow& test, httplib::Response& res) {
                  JsonWriter w;
                  w.beginObject();
                  writeTest(w, test);
                  w.key("steps").beginArray();
                  for (const lab::StepResultRow& s : reader_.stepResults(test.id)) {
                      w.beginObject().key("cycle").value(s.cycle).key("step").value(s.step).key("mode").value(s.mode);
                      w.key("capacity").value(s.capacity).key("energy").value(s.energy);
                      w.key("seconds").value(s.seconds).endObject();
                  }
                  res.set_content(w.endArray().endObject().take(), kJson);
              }));
    http_.Get(std::string("/api/tests/") + kTestId + "/curve",
              guarded([this](const httplib::Request& req, httplib::Response& res) {
                  // Width defaults to 800 and is clamped to 100 to 8000: "width=50" gives 100,
                  // "abc" gives 800.
                  const int width = static_cast<int>(std::clamp(number(req, "width", 800), 100LL, 8000LL));
                  const lab::CurveSamples c = reader_.curve(req.matches[1], width);
                  JsonWriter w;
                  w.beginObject().key("total").value(c.total).key("step").value(c.step);
                  writeNumbers(w, "t", c.time);
                  writeNumbers(w, "v", c.voltage);
                  writeNumbers(w, "i", c.current);
                  res.set_content(w.endObject().take(), kJson);
              }));
    http_.Get(std::string("/tests/") + kTestId + "/bdf",
              guarded([this](const httplib::Request& req, httplib::Response& res) {
                  // The download slot is taken before the test lookup, so a request for an unknown
                  // id holds one briefly too.
                  auto slot = downloads_.take();
                  if (!slot) {
                      res.status = 503;
                      res.set_header("Retry-After", std::to_string(kDownloadRetrySeconds));
                      res.set_content(R"({"error":"too many downloads at once"})", kJson);
                      return;
                  }
                  const std::string id = req.matches[1];
                  if (!reader_.test(id)) {
                      res.status = 404;
                      return;
                  }
                  res.set_header("Content-Disposition", "attachment; filename=\"test-" + id + ".csv\"");
                  // The slot rides along with the provider and is released with the response.
                  res.set_chunked_content_provider(
                      "text/csv; charset=utf-8",
                      [this, id, slot](size_t, httplib::DataSink& sink) { return streamBdf(id, sink); });
              }));
    routeCycles(kTestId);
}

// Read a chunk of samples at a time, each chunk a query of its own: a week-long test never sits
// whole in memory, and no pool connection waits while the client reads. The header waits for
// the first sample: it says whether the test knows its Unix times. False when the download
// ended short (client gone, database away); the browser reports it failed.
bool LabServer::streamBdf(const std::string& id, httplib::DataSink& sink)
{
    std::string text;
    // written starts true so that a test whose chunks all write completes normally.
    bool headed = false, unixTime = false, written = true;
    try {
        reader_.samples(id, [&](const std::vector<lab::SampleRow>& rows) {
            text.clear();
            if (!headed) {
                // The first row of the first chunk decides whether every row carries Unix time.
                unixTime = rows.front().unixTime.has_value();
                text = bdfHeader(unixTime);
                headed = true;
            }
            for (const lab::SampleRow& s : rows)
                appendBdfRow(text, s, unixTime);
            // The write's result is returned from the callback, handing a failed write back to the
            // reader.
            written = sink.write(text.data(), text.size());
            return written;
        });
    } catch (const lab::PgReadError&) {
        return false;
    }
    // No chunk arrived: the file is just the header, without the Unix-time column.
    if (!headed) {
        text = bdfHeader(false);
        written = sink.write(text.data(), text.size());
    }
    // done() is called only when every write succeeded; otherwise false tells httplib the download
    // ended short.
    if (written)
        sink.done();
    return written;
}

}  // namespace klv
