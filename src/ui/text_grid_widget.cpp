/*
 * Presents a TextGrid it does not own as a read-only table. Grid row 0 becomes the horizontal
 * header, and grid row r + 1 is view row r. The model remembers the shape last given to the view
 * in rows_ and cols_. refresh compares that shape with the grid's current one, sending a full
 * reset when it differs and a data change otherwise. The colour and note callbacks receive grid
 * coordinates, not view coordinates. The widget is a table view fixed to this model, read-only
 * with whole-row selection.
 */
#include "ui/text_grid_widget.h"

#include <QHeaderView>

#include "common/text_grid.h"
#include "data/early_end.h"
#include "ui/battery_widget.h"
#include "ui/fit_columns.h"
#include "ui/qt_colour.h"
#include "ui/shown_word.h"

namespace klv {

void TextGridModel::setGrid(const TextGrid* grid, CellColour colour, CellNote note)
{
    beginResetModel();
    grid_ = grid;
    colour_ = std::move(colour);
    note_ = std::move(note);
    // Body rows are the grid rows less the header, never below zero; an 11-row grid gives 10 view
    // rows, and 0 or 1 rows give none.
    rows_ = grid_ ? std::max(grid_->rows - 1, 0) : 0;
    cols_ = grid_ ? grid_->cols : 0;
    endResetModel();
}

void TextGridModel::refresh()
{
    if (!grid_)
        return;
    const int rows = std::max(grid_->rows - 1, 0);
    // A changed shape needs a model reset: dataChanged cannot tell the view about rows or columns
    // it has never heard of.
    if (rows != rows_ || grid_->cols != cols_) {
        setGrid(grid_, colour_, note_);
        return;
    }
    // With no cells, index(rows_ - 1, ...) would be invalid, so no data change is sent.
    if (rows_ > 0 && cols_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1),
                           {Qt::DisplayRole, Qt::BackgroundRole, Qt::ToolTipRole});
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

// The table is flat: any valid parent has no children.
int TextGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TextGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    // Checked against the live grid as well as the index, since the grid may have changed shape
    // before refresh ran.
    if (!grid_ || !index.isValid() || index.row() + 1 >= grid_->rows || index.column() >= grid_->cols)
        return {};
    const QString note = note_ ? note_(index.row() + 1, index.column()) : QString();
    switch (role) {
    case Qt::DisplayRole:
        // A noted cell gets the mark appended for display only; the grid text stays as files hold
        // it.
        return note.isEmpty() ? shownWord(grid_->at(index.row() + 1, index.column()))
                              : shownWord(grid_->at(index.row() + 1, index.column())) + QString(kEarlyEndMark);
    case Qt::ToolTipRole:
        return note.isEmpty() ? QVariant() : QVariant(note);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (colour_) {
            // A negative colour means no override, and the view falls back to its own background.
            const int c = colour_(index.row() + 1, index.column());
            if (c >= 0)
                return toQColor(c);
        }
        return {};
    default:
        return {};
    }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There are only column titles; with no rows the grid has no header row to read.
    if (!grid_ || orientation != Qt::Horizontal || section >= grid_->cols || grid_->rows == 0)
        return {};
    if (role == Qt::DisplayRole)
        return shownWord(grid_->at(0, section));
    return {};
}

TextGridWidget::TextGridWidget(const QString& name, QWidget* parent) : QTableView(parent), model_(this)
{
    setObjectName(name);
    setAccessibleName(name);
    setModel(&model_);
    verticalHeader()->hide();
    // The row height follows the font, with a little room above and below the text.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click selects the whole row, one row at a time.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // The arrows move within the grid; Tab goes on to the next control.
    setTabKeyNavigation(false);
    fitColumns(this);
}

}  // namespace klv
