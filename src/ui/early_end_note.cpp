/*
 * Builds the note for step result grids: on the mode column it looks up an early end by the values
 * in columns 0 and 1 and returns its reason.
 */
#include "ui/early_end_note.h"

#include "common/text_grid.h"
#include "data/early_end.h"

namespace klv {

namespace {
constexpr int kModeColumn = 2;
}

TextGridModel::CellNote earlyEndNote(const TextGrid& results, const std::vector<EarlyEnd>& ends)
{
    return [&results, &ends](int row, int col) {
        if (col != kModeColumn || row >= results.rows)
            return QString();
        const EarlyEnd* early = earlyEndOfRow(ends, results.at(row, 0), results.at(row, 1));
        return early ? QString::fromStdString(earlyEndReason(*early, screenText)) : QString();
    };
}

}  // namespace klv
