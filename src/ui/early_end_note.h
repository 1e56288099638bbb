#pragma once

#include <vector>

#include "ui/text_grid_widget.h"

namespace klv {

struct EarlyEnd;
struct TextGrid;

// The note of a step results table (loop pass, step, mode, ...): on the mode cell of each row
// the unit ended early, the reason. Both tables must outlive the note.
TextGridModel::CellNote earlyEndNote(const TextGrid& results, const std::vector<EarlyEnd>& ends);

}  // namespace klv
