/*
 * Parses a cell given as "id" or "id:nominal", checks it, and keeps it as key lines in the
 * base.cell sidecar beside a file set. parseCell splits on the last colon, so an id may itself
 * hold colons. recordCell writes an id= line and an optional nominal_ah= line, or removes the file
 * when the id is empty. recordedCell reads them back: a later line of the same key wins, and a
 * nominal that is not a positive finite number is read as none.
 */
#include "data/test_cell.h"

#include <cmath>
#include <cstring>

#include "common/format.h"
#include "common/screen_text.h"
#include "common/text_pieces.h"
#include "data/sidecar_file.h"

namespace klv {

namespace {

constexpr const char* kIdKey = "id=";
constexpr const char* kNominalKey = "nominal_ah=";

// Gives none unless readWholeNumber succeeds and the value is finite and above zero, so a nominal
// of 0, a negative one, inf or nan is refused.
std::optional<double> positiveNumber(const std::string& text)
{
    double v = 0;
    if (!readWholeNumber(text, v) || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<TestCell> parseCell(const std::string& text, std::string& error)
{
    TestCell cell;
    // The last colon splits: "A:B:2.5" gives id "A:B" and nominal 2.5. With no colon, substr(0,
    // npos) keeps the whole text as the id.
    const size_t colon = text.rfind(':');
    cell.id = text.substr(0, colon);
    if (colon != std::string::npos) {
        cell.nominalAh = positiveNumber(text.substr(colon + 1));
        if (!cell.nominalAh) {
            error =
                fillIn(screenText(KLV_TEXT("Cell", "电芯标称容量应为大于 0 的数 (Ah): %1")), {text.substr(colon + 1)});
            return std::nullopt;
        }
    }
    // Length is counted in UTF-8 characters, not bytes. An empty id, as from ":2", is refused here
    // after the nominal was already accepted.
    const auto characters = static_cast<int>(utf8Characters(cell.id));
    if (characters < 1 || characters > kCellIdMaxCharacters) {
        error = fillIn(screenText(KLV_TEXT("Cell", "电芯编号应为 1 到 %1 个字符: %2")),
                       {std::to_string(kCellIdMaxCharacters), cell.id});
        return std::nullopt;
    }
    for (const char c : cell.id)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = screenText(KLV_TEXT("Cell", "电芯编号不能含控制字符"));
            return std::nullopt;
        }
    return cell;
}

std::string cellFilePath(const std::string& base) { return base + ".cell"; }

// Strips the extension only when the last dot comes after the last slash: "run/a.dat" gives
// "run/a", while "run.d/a" stays as it is.
std::string baseOfDataFile(const std::string& datPath)
{
    const size_t dot = datPath.rfind('.');
    const size_t slash = datPath.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? datPath : datPath.substr(0, dot);
}

bool recordCell(const std::string& base, const TestCell& cell)
{
    // recordSidecar with empty text deletes base.cell, so clearing the id also clears the nominal.
    std::string text;  // none: the test names no cell, and a stale file goes
    if (!cell.id.empty()) {
        text = kIdKey + cell.id + "\n";
        if (cell.nominalAh)
            text += kNominalKey + exactText(*cell.nominalAh) + "\n";
    }
    return recordSidecar(cellFilePath(base), text);
}

TestCell recordedCell(const std::string& base)
{
    TestCell cell;
    for (const std::string& line : sidecarLines(cellFilePath(base))) {
        if (line.starts_with(kIdKey))
            cell.id = line.substr(std::strlen(kIdKey));
        else if (line.starts_with(kNominalKey))
            cell.nominalAh = positiveNumber(line.substr(std::strlen(kNominalKey)));
    }
    return cell;
}

}  // namespace klv
