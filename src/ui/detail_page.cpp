/*
 * Shows one channel in detail: its graph, its step grid, its result list, a cycle table and the
 * cell label above them. One graph per device sits in a stack. showChannel picks the slot,
 * switches the stack and binds the step and result grids to that slot's station tables. The cycle
 * table is a member filled from the station's live cycle rows. refresh does nothing while the page
 * is hidden, and refreshCycles rebuilds the cycle table only when the number of filled result rows
 * changes.
 */
#include "ui/detail_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/cycle_page.h"
#include "run/live_cycles.h"
#include "run/result_rows.h"
#include "station.h"
#include "ui/cell_field.h"
#include "ui/curve_graph_widget.h"
#include "ui/early_end_note.h"
#include "ui/text_grid_widget.h"

namespace klv {

DetailPage::DetailPage(Station& station, QWidget* parent) : QWidget(parent), station_(station)
{
    setObjectName(QStringLiteral("detailPage"));
    graphStack_ = new QStackedWidget;
    // The stack index of each graph equals its device number, which showChannel relies on.
    for (int d = 0; d < kMaxDevices; ++d) {
        graphs_[d] = new CurveGraphWidget(station_.ui.graphs[d]);
        graphs_[d]->setObjectName(QStringLiteral("CurveGraph%1").arg(d));
        graphs_[d]->setAccessibleName(graphs_[d]->objectName());
        graphStack_->addWidget(graphs_[d]);
        connect(graphs_[d], &CurveGraphWidget::DblClick, this, &DetailPage::DblClick);
    }
    gridRun_ = new TextGridWidget(QStringLiteral("gridRun"));
    gridList_ = new TextGridWidget(QStringLiteral("gridList"));
    for (TextGridWidget* grid : {gridRun_, gridList_})
        grid->setFixedHeight(11 * grid->verticalHeader()->defaultSectionSize() + 8 +
                             grid->horizontalHeader()->sizeHint().height());
    gridCycles_ = new TextGridWidget(QStringLiteral("gridCycles"));
    gridCycles_->setAccessibleName(tr("循环表"));
    gridCycles_->gridModel().setGrid(&cycles_);
    // The cycle grid shows four rows before it scrolls.
    gridCycles_->setFixedHeight(4 * gridCycles_->verticalHeader()->defaultSectionSize() + 8 +
                                gridCycles_->horizontalHeader()->sizeHint().height());

    lblCell_ = new QLabel;
    lblCell_->setObjectName(QStringLiteral("lblCell"));

    auto* tables = new QHBoxLayout;
    tables->addWidget(gridRun_, 1);
    tables->addWidget(gridList_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addWidget(lblCell_);
    layout->addWidget(graphStack_, 1);
    layout->addLayout(tables);
    layout->addWidget(gridCycles_);
    showChannel(0, 0);
}

// The cycle grid shows cycles_, a member: it goes before the member does.
DetailPage::~DetailPage() { delete gridCycles_; }

void DetailPage::showChannel(int d, int n)
{
    slot_ = slotOf(d, n);
    graphStack_->setCurrentIndex(d);
    const RunSlot& run = station_.run.slots[slot_];
    // Column 0 of the step rows carries the run's marking colour; the button face is no marking.
    gridRun_->gridModel().setGrid(&station_.program.gridRun[slot_], [&run](int row, int col) {
        // Marked cells return the run's colour; every other cell returns -1.
        return col == 0 && row <= kStepRows && run.stepRowColor[row] != kColorButtonFace ? run.stepRowColor[row] : -1;
    });
    gridList_->gridModel().setGrid(&run.gridList, {}, earlyEndNote(run.gridList, run.earlyEnds));
    // -1 matches no row count, so refreshCycles rebuilds for the new slot even if it has as many
    // filled rows as the last one.
    cycleResultRows_ = -1;
    refreshCycles();
    refreshCell();
}

void DetailPage::refresh()
{
    // A hidden page skips the work; showChannel rebuilds everything when a channel is picked.
    if (!isVisible())
        return;
    gridRun_->gridModel().refresh();
    gridList_->gridModel().refresh();
    refreshCycles();
    refreshCell();
}

void DetailPage::refreshCell()
{
    const QString cell = cellText(station_.run.slots[slot_].cell);
    // The text is set only when it has changed, and the label hides when there is no cell text.
    if (lblCell_->text() != cell)
        lblCell_->setText(cell);
    lblCell_->setVisible(!cell.isEmpty());
}

void DetailPage::refreshCycles()
{
    const int rows = lastFilledResultRow(station_.run.slots[slot_].gridList);
    if (rows == cycleResultRows_)
        return;
    cycleResultRows_ = rows;
    fillCycleGrid(cycles_, liveCycleRows(station_, slot_));
    gridCycles_->gridModel().refresh();
}

}  // namespace klv
