#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>

#include "program/step_apply.h"
#include "program/step_program.h"
#include "run/channel_ops.h"
#include "run/live_data.h"
#include "run/run_engine.h"
#include "support/window_fixture.h"
#include "ui/battery_widget.h"
#include "ui/detail_page.h"
#include "ui/mach_widget.h"
#include "ui/overview_page.h"
#include "ui/translations.h"

using namespace klv;

namespace {

struct TextFit : WindowFixture, ::testing::WithParamInterface<Language> {
    Translations texts{GetParam()};
    std::vector<std::string> cut;  // every text that is neither whole nor elided with a tooltip

    // A text wider than its box must be elided and say its whole self as the tooltip there.
    void check(QAbstractItemView* view, QWidget* surface, const QString& text, QRect box, int pad)
    {
        if (text.isEmpty() || box.isEmpty() ||
            QFontMetricsF(surface->font()).horizontalAdvance(text) + pad <= box.width())
            return;
        QHelpEvent help(QEvent::ToolTip, box.center(), surface->mapToGlobal(box.center()));
        QApplication::sendEvent(surface, &help);
        if (QToolTip::text() != text || view->textElideMode() == Qt::ElideNone)
            cut.push_back(view->objectName().toStdString() + ": " + text.toStdString() + " / " +
                          QToolTip::text().toStdString());
        QToolTip::hideText();
    }
    void checkCells(QAbstractItemView* view, const QModelIndex& parent)
    {
        const int pad = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        for (int r = 0; r < view->model()->rowCount(parent); ++r)
            for (int c = 0; c < view->model()->columnCount(parent); ++c) {
                const QModelIndex cell = view->model()->index(r, c, parent);
                check(view, view->viewport(), cell.data().toString(),
                      view->visualRect(cell).intersected(view->viewport()->rect()), pad);
                checkCells(view, cell);
            }
    }
    // Every shown header section, cell, label and tile text of the window and its dialogs.
    void checkShown()
    {
        QCoreApplication::sendPostedEvents();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().contains('<'))
                for (const QString& line : label->text().remove(QLatin1Char('&')).split(QLatin1Char('\n')))
                    if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                        cut.push_back(label->objectName().toStdString() + ": " + line.toStdString());
            if (auto* tile = qobject_cast<BatteryWidget*>(w))
                for (const BatteryWidget::ShownText& t : tile->shownTexts())
                    if (QFontMetrics(t.font).horizontalAdvance(t.text) > t.box.width())
                        cut.push_back(tile->objectName().toStdString() + ": " + t.text.toStdString());
            auto* view = qobject_cast<QAbstractItemView*>(w);
            if (!view || !view->model() || qobject_cast<QHeaderView*>(w))
                continue;
            if (auto* table = qobject_cast<QTableView*>(view); table && table->horizontalHeader()->isVisible()) {
                QHeaderView* h = table->horizontalHeader();
                const int pad = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
                for (int c = 0; c < h->count(); ++c)
                    check(view, h->viewport(), view->model()->headerData(c, Qt::Horizontal).toString(),
                          QRect(h->sectionViewportPosition(c), 0, h->sectionSize(c), h->height())
                              .intersected(h->viewport()->rect()),
                          pad);
            }
            checkCells(view, QModelIndex());
        }
    }
};

}  // namespace

// Discharging, charging, idle and unknown channels, the list and the detail page, every
// dialog: at the window's default size, in each language.
TEST_P(TextFit, EveryTextIsWholeOrElidedWithItsTooltip)
{
    texts.install();
    bus.addUnit(0, 20);
    bus.addUnit(1, 22);
    bus.addUnit(2, 99);  // a model the station does not know: the longest device list line
    makeWindow();
    window->show();
    ASSERT_TRUE(connectWindow());
    installLiveData(station);
    const char* programs[2][5] = {{"恒流放", "01.00", "02.75", "00.00", "0"},
                                  {"恒压充", "01.00", "04.20", "00.10", "0"}};
    for (int slot : {0, 1, 2}) {
        TextGrid table = newStepTable();
        for (int c = 0; c < 5; ++c)
            table.at(1, c + 1) = programs[slot / 2][c];
        applyProgram(station.program, station.link, 0, table, 1, std::to_string(slot + 1));
        startChannel(station, slot);
    }
    for (int second = 0; second < 30; ++second) {
        pollTick(station);
        runTick(station);
        clock.advance(1000);
    }
    ASSERT_TRUE(station.run.slots[2].busy);
    window->refreshView();
    checkShown();
    window->findChild<QPushButton*>(QStringLiteral("cmdList"))->click();
    checkShown();

    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(window->overview()->mach(0)->tile(0), &twice);
    for (QAction* open : {window->menus().menuSet, window->menus().menuAdj, window->menus().menuShow,
                          window->menus().menuAbout, window->menus().menuDataAna})
        open->trigger();
    window->overview()->cmdCap()->click();
    window->overview()->cmdData()->click();
    window->findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();  // the step chooser
    ASSERT_TRUE(window->detail()->isVisible());
    checkShown();
    EXPECT_EQ(cut, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::Values(Language::Chinese, Language::English));
