#include "ui/fit_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace klv {

namespace {

// A text's width rounded up: eliding goes by the unrounded one.
int textWidth(const QWidget* widget, const QString& text)
{
    return int(std::ceil(QFontMetricsF(widget->font(), widget).horizontalAdvance(text)));
}

// The text margin of an item view cell on each side, as the style paints it.
int cellMargin(const QWidget* view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

int headerMargin(const QHeaderView* header)
{
    return header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
}

// The styles draw a header label clipped, not elided: this one elides it to its rectangle.
class ElidingHeaderStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (element != CE_HeaderLabel || !header) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionHeader elided = *header;
        elided.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, header->rect.width());
        QProxyStyle::drawControl(element, &elided, painter, widget);
    }
};

// Widths no smaller than lower whose sum stays within room where it can: the widest are cut
// down to one common cap, the largest that fits.
std::vector<int> capped(const std::vector<int>& widths, const std::vector<int>& lower, int room)
{
    auto apply = [&](int cap) {
        std::vector<int> out(widths.size());
        for (size_t c = 0; c < widths.size(); ++c)
            out[c] = std::max(lower[c], std::min(widths[c], cap));
        return out;
    };
    auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); };
    int lo = 0, hi = *std::max_element(widths.begin(), widths.end());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (sum(apply(mid)) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    return apply(lo);
}

class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QAbstractItemView* view) : QObject(view), view_(view), table_(qobject_cast<QTableView*>(view))
    {
        view_->installEventFilter(this);
        view_->viewport()->installEventFilter(this);
        if (table_) {
            auto* style = new ElidingHeaderStyle;
            style->setParent(header());  // a widget does not own its style: its header does
            header()->setStyle(style);
            header()->setStretchLastSection(false);
            header()->setSectionResizeMode(QHeaderView::Interactive);
            header()->viewport()->installEventFilter(this);
        }
        if (QAbstractItemModel* model = view_->model()) {
            const auto refit = [this] { fit(); };
            connect(model, &QAbstractItemModel::modelReset, this, refit);
            connect(model, &QAbstractItemModel::layoutChanged, this, refit);
            connect(model, &QAbstractItemModel::rowsInserted, this, refit);
            connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
            connect(model, &QAbstractItemModel::dataChanged, this, refit);
            connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit();
            return false;
        case QEvent::ToolTip:
            return showWholeText(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
        default:
            return false;
        }
    }

private:
    QHeaderView* header() const { return table_->horizontalHeader(); }

    // Hidden views are fitted when they are shown: a page behind another costs nothing.
    void fit()
    {
        if (!view_->isVisible())
            return;
        if (auto* list = qobject_cast<QListView*>(view_)) {
            // Entries as wide as the list, no wider: a long one is elided, not scrolled to.
            if (list->model() && list->model()->rowCount() > 0)
                list->setGridSize(QSize(list->viewport()->width(), list->sizeHintForRow(0)));
            return;
        }
        if (!table_ || !view_->model())
            return;
        fitTable();
    }

    void fitTable()
    {
        const QAbstractItemModel& model = *view_->model();
        const int cols = model.columnCount();
        if (cols == 0)
            return;
        const int cellPad = 2 * cellMargin(view_) + (table_->showGrid() ? 1 : 0);
        const int headPad = 2 * headerMargin(header());
        const int least = textWidth(view_, QStringLiteral("0…")) + cellPad;
        std::vector<int> cells(cols, least), need(cols), lower(cols, least);
        for (int c = 0; c < cols; ++c) {
            for (int r = 0; r < model.rowCount(); ++r) {
                const QString text = model.index(r, c).data().toString();
                if (!text.isEmpty())
                    cells[c] = std::max(cells[c], textWidth(view_, text) + cellPad);
            }
            const QString head = model.headerData(c, Qt::Horizontal).toString();
            need[c] = std::max(cells[c], header()->isVisible() ? textWidth(header(), head) + headPad : 0);
        }
        const int room = view_->viewport()->width();
        const int total = std::accumulate(need.begin(), need.end(), 0);
        std::vector<int> widths = need;
        if (total <= room) {
            for (int c = 0; c < cols; ++c)
                widths[c] += (room - total) / cols + (c < (room - total) % cols ? 1 : 0);
        } else {
            // Headers give way before cells; cells only when the cells alone are too wide.
            widths = capped(need, cells, room);
            widths = capped(widths, lower, room);
            // What the common cap leaves over goes, a pixel each, to columns still short of their need.
            int left = room - std::accumulate(widths.begin(), widths.end(), 0);
            for (int c = 0; left > 0 && c < cols; ++c)
                if (widths[c] < need[c]) {
                    ++widths[c];
                    --left;
                }
        }
        for (int c = 0; c < cols; ++c)
            if (header()->sectionSize(c) != widths[c])
                table_->setColumnWidth(c, widths[c]);
    }

    bool showWholeText(QWidget* where, const QHelpEvent* help)
    {
        QString text;
        QRect box;
        int pad = 0;
        if (table_ && where == header()->viewport()) {
            const int c = header()->logicalIndexAt(help->pos());
            if (c < 0)
                return false;
            text = view_->model()->headerData(c, Qt::Horizontal).toString();
            box = QRect(header()->sectionViewportPosition(c), 0, header()->sectionSize(c), header()->height());
            pad = 2 * headerMargin(header());
        } else if (where == view_->viewport()) {
            const QModelIndex index = view_->indexAt(help->pos());
            if (!index.isValid())
                return false;
            text = index.data().toString();
            box = view_->visualRect(index).intersected(where->rect());
            pad = 2 * cellMargin(view_);
        } else {
            return false;
        }
        if (textWidth(where, text) + pad <= box.width())
            return false;  // whole already: the model's own tooltip, if any
        QToolTip::showText(help->globalPos(), text, where, box);
        return true;
    }

    QAbstractItemView* view_;
    QTableView* table_;
};

}  // namespace

void fitColumns(QAbstractItemView* view) { new ColumnFitter(view); }

}  // namespace klv
