/*
 * The station's overview page has three parts: a stack that switches between a scrolled column of
 * machine widgets, one per device, and a text grid; a side column with the device tree or list and
 * the history log; and a bottom row of view buttons and a colour legend. refresh pulls all of it
 * from station state. It repaints the machines, updates tile tooltips and the Tab stop, and
 * appends new history lines. The device lists are rebuilt only when their texts change, and the
 * legend swatches are repainted only when their colours differ.
 */
#include "ui/overview_page.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "station.h"
#include "ui/cell_field.h"
#include "ui/fit_columns.h"
#include "ui/mach_widget.h"
#include "ui/qt_colour.h"
#include "ui/text_grid_widget.h"

namespace klv {

namespace {

// Colour value handed to toQColor for the background of the machine column.
constexpr int kTileBackground = 14737632;

// Sets the object name and, unless accessible is false, uses the same name as the accessible name;
// returns the widget for chaining.
template <typename W>
W* named(W* widget, const char* name, bool accessible = true)
{
    widget->setObjectName(QLatin1String(name));
    if (accessible)
        widget->setAccessibleName(QLatin1String(name));
    return widget;
}

// A flat title bar for a section of the side column; it takes no focus, so Tab passes over it.
QPushButton* header(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = named(new QPushButton(caption, parent), name, false);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton{font-weight:bold;text-align:left;padding:4px 6px;"
                       "background:#e4e7eb;border:1px solid #c8ccd1;}"));
    return button;
}

}  // namespace

OverviewPage::OverviewPage(Station& station, QWidget* parent) : QWidget(parent), station_(station)
{
    setObjectName(QStringLiteral("overviewPage"));
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildPanels(), 1);
    top->addWidget(buildSideColumn());

    auto* bottom = new QHBoxLayout;
    // 100 divided by BatteryWidget::kTwipsPerPixel, with integer division: a factor of 15 would
    // give 6 pixels.
    bottom->setSpacing(100 / BatteryWidget::kTwipsPerPixel);
    auto button = [&](const QString& caption, const char* name) {
        auto* b = named(new QPushButton(caption, this), name, false);
        b->setMinimumWidth(96);
        bottom->addWidget(b);
        return b;
    };
    QPushButton* cmdGraph = button(tr("图形显示"), "cmdGraph");
    QPushButton* cmdList = button(tr("列表显示"), "cmdList");
    cmdCap_ = button(tr("容量筛选"), "cmdCap");
    cmdData_ = button(tr("数据报表"), "cmdData");
    // Capacity filtering and the data report start disabled.
    cmdCap_->setEnabled(false);
    cmdData_->setEnabled(false);
    bottom->addStretch(1);
    bottom->addWidget(buildLegend());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(cmdGraph, &QPushButton::clicked, this, [this] { views_->setCurrentIndex(0); });
    // The grid is refreshed when it is shown, because refresh repaints it only while it is the
    // current page.
    connect(cmdList, &QPushButton::clicked, this, [this] {
        views_->setCurrentIndex(1);
        gridView_->gridModel().refresh();
    });
    refresh();
}

QWidget* OverviewPage::buildPanels()
{
    auto* picture = named(new QWidget, "picMach");
    picture->setAutoFillBackground(true);
    QPalette pal = picture->palette();
    pal.setColor(QPalette::Window, toQColor(kTileBackground));
    picture->setPalette(pal);
    auto* column = new QVBoxLayout(picture);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(4);
    // Machine widgets are centred in the column, and the stretch after them keeps them at the top.
    for (int d = 0; d < kMaxDevices; ++d) {
        machs_[d] = new MachWidget(station_.ui.panels[d], d, picture);
        column->addWidget(machs_[d], 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(picture);
    // The picture widget resizes with the scroll area, so the column fills its width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);

    gridView_ = new TextGridWidget(QStringLiteral("gridView"));
    gridView_->gridModel().setGrid(&station_.ui.gridView);

    views_ = new QStackedWidget;
    views_->addWidget(scroll);
    views_->addWidget(gridView_);
    return views_;
}

QWidget* OverviewPage::buildSideColumn()
{
    auto* side = new QWidget;
    side->setFixedWidth(230);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(header(tr("设备列表"), "cmdDevList", side));
    treeDev_ = named(new QTreeWidget, "treeDev");
    treeDev_->setHeaderHidden(true);
    lstDev_ = named(new QListWidget, "lstDev");
    devices_ = new QStackedWidget;
    devices_->addWidget(treeDev_);
    devices_->addWidget(lstDev_);
    column->addWidget(devices_, 2);

    column->addSpacing(8);
    column->addWidget(header(tr("历史记录"), "cmdHistory", side));
    lstLog_ = named(new QListWidget, "lstLog");
    column->addWidget(lstLog_, 3);
    // Each view gets a fitter, which elides long entries and shows their whole text as a tooltip.
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{treeDev_, lstDev_, lstLog_})
        fitColumns(list);
    return side;
}

QWidget* OverviewPage::buildLegend()
{
    auto* frame = named(new QGroupBox, "fraLegend", false);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 2, 8, 2);
    // The four arrays and swatches_ share one order, and index i is cast to LegendItem, so that
    // order must match the enum.
    const QString captions[4] = {tr("电压:"), tr("电流:"), tr("容量:"), tr("能量:")};
    const char* labels[4] = {"lblVol", "lblCur", "lblCap", "lblpwr"};
    const char* shapes[4] = {"shpVol", "shpCur", "shpCap", "shpPwr"};
    for (int i = 0; i < 4; ++i) {
        auto* label = named(new QToolButton(frame), labels[i], false);
        label->setText(captions[i]);
        label->setAutoRaise(true);
        label->setToolTip(tr("选择颜色"));
        swatches_[i] = named(new QFrame(frame), shapes[i]);
        swatches_[i]->setFixedSize(28, 14);
        swatches_[i]->setFrameShape(QFrame::Box);
        swatches_[i]->setAutoFillBackground(true);
        row->addWidget(label);
        row->addWidget(swatches_[i]);
        row->addSpacing(6);
        const auto item = static_cast<LegendItem>(i);
        // A click on a caption only emits legendClicked; the swatch colour changes when refresh
        // reads the station colours again.
        connect(label, &QToolButton::clicked, this, [this, item] { Q_EMIT legendClicked(item); });
    }
    return frame;
}

void OverviewPage::refreshDevices()
{
    QStringList lines;
    for (const TreeNode& node : station_.ui.treeDev)
        lines << QString::fromStdString(node.text);
    // Only the tree texts are compared; lstDev_ is refilled along with the tree whenever they
    // change.
    if (lines == shownDevices_)
        return;
    shownDevices_ = lines;
    lstDev_->clear();
    for (const std::string& line : station_.ui.lstDev)
        lstDev_->addItem(QString::fromStdString(line));
    treeDev_->clear();
    QTreeWidgetItem* root = nullptr;
    for (const TreeNode& node : station_.ui.treeDev) {
        // A node with an empty parentKey is top-level and becomes the current root. Any other node
        // becomes a child of the latest root, or top-level if no root has come yet, so only two
        // levels are built.
        auto* item = node.parentKey.empty() || !root ? new QTreeWidgetItem(treeDev_) : new QTreeWidgetItem(root);
        item->setText(0, QString::fromStdString(node.text));
        if (node.parentKey.empty())
            root = item;
    }
    treeDev_->expandAll();
}

void OverviewPage::setTabTile(TilePlace at)
{
    // Only one tile at a time has StrongFocus and so takes Tab; the previous one keeps click focus
    // only.
    mach(tabTile_.device)->tile(tabTile_.channel)->setFocusPolicy(Qt::ClickFocus);
    tabTile_ = at;
    mach(at.device)->tile(at.channel)->setFocusPolicy(Qt::StrongFocus);
}

void OverviewPage::focusTile(TilePlace at)
{
    setTabTile(at);
    // Makes the tile the Tab stop before focusing it, so Tab later returns there.
    mach(at.device)->tile(at.channel)->setFocus(Qt::OtherFocusReason);
}

void OverviewPage::refresh()
{
    for (int d = 0; d < kMaxDevices; ++d) {
        machs_[d]->refresh();
        for (int n = 0; n < kChannelsPerDevice; ++n) {
            const QString cell = cellText(station_.run.slots[slotOf(d, n)].cell);
            if (machs_[d]->tile(n)->toolTip() != cell)
                machs_[d]->tile(n)->setToolTip(cell);
        }
    }
    // Tab comes back to the tile a click gave the focus, else to the first whose channel exists.
    for (int d = 0; d < kMaxDevices; ++d)
        for (int n = 0; n < kChannelsPerDevice; ++n)
            if (machs_[d]->tile(n)->hasFocus())
                setTabTile({d, n});
    // If the Tab tile's channel has no Conn flag set, moveTileFocus with Home from tile 0,0 picks
    // the new stop.
    if (!station_.ui.panels[tabTile_.device].Conn[tabTile_.channel])
        setTabTile(moveTileFocus(station_, {0, 0}, TileKey::Home));
    if (views_->currentIndex() == 1)
        gridView_->gridModel().refresh();
    refreshDevices();
    // Only entries beyond the list's current count are added, so existing lines are never
    // rewritten; each new entry scrolls the log to the bottom.
    for (int i = lstLog_->count(); i < static_cast<int>(station_.ui.history.size()); ++i) {
        lstLog_->addItem(QString::fromStdString(station_.ui.history[i]));
        lstLog_->scrollToBottom();
    }
    // Same order as swatches_ and the legend captions.
    const int colours[4] = {station_.ui.shpVol, station_.ui.shpCur, station_.ui.shpCap, station_.ui.shpPwr};
    for (int i = 0; i < 4; ++i) {
        QPalette pal = swatches_[i]->palette();
        if (pal.color(QPalette::Window) != toQColor(colours[i])) {
            pal.setColor(QPalette::Window, toQColor(colours[i]));
            swatches_[i]->setPalette(pal);
        }
    }
}

}  // namespace klv
