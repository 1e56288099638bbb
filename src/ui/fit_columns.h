#pragma once

class QAbstractItemView;

namespace klv {

// Keeps a table's column widths fitted to its header and cell texts as they are now, in the
// widget's own font and the current language: every column gets what its longest text needs
// and the room left over is shared out; when the view is too narrow for that, the widest
// columns give way first and their texts are elided. Headers elide as cells do. A cell,
// header section or list entry too narrow for its text shows the whole text as its tooltip
// (its accessible name is the whole text already: the model's). GUI thread; the fitter lives
// as a child of the view.
void fitColumns(QAbstractItemView* view);

}  // namespace klv
