/*
 * Stores a test's early-end marks in a sidecar file beside its data file, one tab-separated line
 * of six fields per mark, and turns a mark into text. Reading keeps a line only when it has
 * exactly six fields that all read as whole numbers; any other line is skipped without error.
 * earlyEndOfRow finds the mark of a result row by comparing its loop and step cells with the
 * mark's numbers as decimal text.
 */
#include "data/early_end.h"

#include "common/format.h"
#include "common/text_pieces.h"
#include "data/sidecar_file.h"

namespace klv {

namespace {

constexpr int kFields = 6;  // loop pass, step, mode, voltage, current, limit

}  // namespace

std::string earlyEndFilePath(const std::string& base) { return base + ".early"; }

bool recordEarlyEnds(const std::string& base, const std::vector<EarlyEnd>& ends)
{
    std::string text;
    // The whole file text is rebuilt from the list, one line per mark; an empty list gives empty
    // text.
    for (const EarlyEnd& e : ends)
        text += std::to_string(e.loopPass) + "\t" + std::to_string(e.step) + "\t" + std::to_string(e.mode) + "\t" +
                shortText(e.voltage) + "\t" + shortText(e.current) + "\t" + shortText(e.limit) + "\n";
    return recordSidecar(earlyEndFilePath(base), text);
}

std::vector<EarlyEnd> recordedEarlyEnds(const std::string& base)
{
    std::vector<EarlyEnd> ends;
    for (const std::string& line : sidecarLines(earlyEndFilePath(base))) {
        const std::vector<std::string> f = splitTabs(line);
        EarlyEnd e;
        if (f.size() == kFields && readWholeNumber(f[0], e.loopPass) && readWholeNumber(f[1], e.step) &&
            readWholeNumber(f[2], e.mode) && readWholeNumber(f[3], e.voltage) && readWholeNumber(f[4], e.current) &&
            readWholeNumber(f[5], e.limit))
            ends.push_back(e);
    }
    return ends;
}

const EarlyEnd* earlyEndOfRow(const std::vector<EarlyEnd>& ends, const std::string& loopCell,
                              const std::string& stepCell)
{
    // The first match wins; "01" never matches 1 because the comparison is on text. The pointer
    // stays valid only while the vector is unchanged.
    for (const EarlyEnd& e : ends)
        if (std::to_string(e.loopPass) == loopCell && std::to_string(e.step) == stepCell)
            return &e;
    return nullptr;
}

std::string earlyEndReadings(const EarlyEnd& end, Say say)
{
    // Mode 1 picks the cut-off current wording; any other mode picks cut-off voltage. %1, %2 and
    // %3 take the voltage, current and limit.
    const Text pattern = end.mode == 1 ? KLV_TEXT("EarlyEnd", "电压 %1 V，电流 %2 A，未到截止电流 %3 A")
                                       : KLV_TEXT("EarlyEnd", "电压 %1 V，电流 %2 A，未到截止电压 %3 V");
    return fillIn(say(pattern), {shortText(end.voltage), shortText(end.current), shortText(end.limit)});
}

std::string earlyEndReason(const EarlyEnd& end, Say say)
{
    return fillIn(say(KLV_TEXT("EarlyEnd", "提前结束：%1")), {earlyEndReadings(end, say)});
}

}  // namespace klv
