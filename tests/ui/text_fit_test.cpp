#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <ranges>

#include "program/step_apply.h"
#include "run/channel_ops.h"
#include "run/live_data.h"
#include "run/run_engine.h"
#include "support/window_fixture.h"
#include "ui/battery_widget.h"
#include "ui/mach_widget.h"
#include "ui/overview_page.h"
#include "ui/translations.h"

using namespace klv;

struct TextFit : WindowFixture, ::testing::WithParamInterface<Language> {
    Translations texts{GetParam()};
    std::vector<std::string> cut;  // texts neither whole nor elided with the whole as tooltip

    void fits(const QObject* where, const QFontMetricsF& fm, const QString& text, int room)
    {
        if (fm.horizontalAdvance(text) > room)
            cut.push_back(where->objectName().toStdString() + ": " + text.toStdString());
    }
    // An item view's text: whole in its box, or elided with the whole as the tooltip there.
    void check(QAbstractItemView* view, QWidget* surface, const QString& text, QRect box, int pad)
    {
        box = box.intersected(surface->rect());
        if (text.isEmpty() || box.isEmpty() ||
            QFontMetricsF(surface->font()).horizontalAdvance(text) + pad <= box.width())
            return;
        QHelpEvent help(QEvent::ToolTip, box.center(), surface->mapToGlobal(box.center()));
        QApplication::sendEvent(surface, &help);
        if (QToolTip::text() != text || view->textElideMode() == Qt::ElideNone)
            fits(view, surface->fontMetrics(), text, 0);
        QToolTip::hideText();
    }
    void checkCells(QAbstractItemView* view, const QModelIndex& parent)
    {
        const int pad = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int r = 0; r < view->model()->rowCount(parent); ++r)
            for (int c = 0; c < view->model()->columnCount(parent); ++c) {
                const QModelIndex cell = view->model()->index(r, c, parent);
                check(view, view->viewport(), cell.data().toString(), view->visualRect(cell), pad);
                checkCells(view, cell);
            }
    }
    // Every shown header section, cell, label and tile text of the window and its dialogs.
    void checkShown()
    {
        QCoreApplication::sendPostedEvents();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            if (w->isVisible() && label && !label->wordWrap() && !label->text().contains('<'))
                for (const QString& line : label->text().remove(QLatin1Char('&')).split(QLatin1Char('\n')))
                    fits(w, label->fontMetrics(), line, label->contentsRect().width());
            if (auto* tile = qobject_cast<BatteryWidget*>(w); tile && w->isVisible())
                for (const BatteryWidget::ShownText& t : tile->shownTexts())
                    fits(w, QFontMetrics(t.font), t.text, t.box.width());
            auto* view = qobject_cast<QAbstractItemView*>(w);
            if (!w->isVisible() || !view || !view->model() || qobject_cast<QHeaderView*>(w))
                continue;
            if (auto* table = qobject_cast<QTableView*>(view); table && table->horizontalHeader()->isVisible())
                for (QHeaderView* h = table->horizontalHeader(); int c : std::views::iota(0, h->count()))
                    check(view, h->viewport(), view->model()->headerData(c, Qt::Horizontal).toString(),
                          QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height()),
                          2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h));
            checkCells(view, QModelIndex());
        }
    }
};

// Discharging, charging, idle and unknown channels; the tiles, the list, the detail page and
// every dialog at the window's default size, in each language.
TEST_P(TextFit, EveryTextIsWholeOrElidedWithItsTooltip)
{
    texts.install();
    for (int address : {0, 1, 2})  // model 99 the station does not know: the longest device line
        bus.addUnit(address, address == 2 ? 99 : 20 + 2 * address);
    makeWindow();
    window->show();
    ASSERT_TRUE(connectWindow());
    installLiveData(station);
    for (int slot : {0, 1, 2}) {  // two discharge, one charges
        TextGrid table = newStepTable();
        const char* row[5] = {slot < 2 ? "恒流放" : "恒压充", "01.00", slot < 2 ? "02.75" : "04.20", "00.10", "0"};
        std::copy(row, row + 5, &table.at(1, 1));
        applyProgram(station.program, station.link, 0, table, 1, std::to_string(slot + 1));
        startChannel(station, slot);
    }
    for (int second = 0; second < 30; ++second, clock.advance(1000))
        pollTick(station), runTick(station);
    ASSERT_TRUE(station.run.slots[2].busy);
    window->refreshView();
    checkShown();  // the tiles
    window->findChild<QPushButton*>(QStringLiteral("cmdList"))->click();
    checkShown();
    Q_EMIT window->overview()->mach(0)->DblClick(0);
    for (QAction* open : {window->menus().menuSet, window->menus().menuAdj, window->menus().menuShow,
                          window->menus().menuAbout, window->menus().menuDataAna})
        open->trigger();
    for (const char* button : {"cmdCap", "cmdData", "cmdCopy"})  // cmdCopy: the step chooser
        window->findChild<QPushButton*>(QLatin1String(button))->click();
    ASSERT_TRUE(window->findChild<QWidget*>(QStringLiteral("detailPage"))->isVisible());
    checkShown();
    EXPECT_EQ(cut, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values(Language::Chinese, Language::English));
