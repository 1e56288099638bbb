/*
 * Paints one channel tile from the panel's TileState, which it holds by reference, and turns Qt
 * mouse and key input into the tile's own signals with numeric button and modifier codes. The
 * layout is given in twips and divided by 15 into pixels once, when the statics are set up.
 * refresh is to be called whenever the tile state may have changed: it packs every shown text,
 * colour and the bold flag into one string and asks for a repaint only when that string differs
 * from the last one. paintEvent draws the background, frame, focus frame and lamp, then the texts
 * that shownTexts lays out. Events over the energy value or its unit raise no signal.
 */
#include "ui/battery_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "station.h"
#include "ui/qt_colour.h"
#include "view/tile_selection.h"

namespace klv {

namespace {

// The tile's layout of record, in twips (left, top, width, height).
QRect px(int left, int top, int width, int height)
{
    // Integer division truncates: the tile 1335 × 1485 becomes 89 × 99 pixels, and the name box
    // 480, 105, 735, 300 becomes 32, 7, 49, 20.
    constexpr int t = BatteryWidget::kTwipsPerPixel;
    return QRect(left / t, top / t, width / t, height / t);
}

const QRect kTile = px(0, 0, 1335, 1485);
const QRect kLamp = px(120, 120, 255, 135);
const QRect kName = px(480, 105, 735, 300);
// A caption in two lines also takes the frame's inner margin above the name.
const QRect kNameTwoLines = kName.adjusted(0, -4, 0, 0);
// Caption font sizes, tried from 11 pixels down to 6.
constexpr int kNamePixels = 11, kNameLeastPixels = 6;
const QRect kFrame = px(15, 10, 1300, 1455);
const QRect kValues[4] = {px(120, 360, 735, 255), px(120, 600, 735, 255), px(120, 840, 735, 255),
                          px(120, 1080, 735, 255)};
const QRect kUnits[4] = {px(880, 375, 375, 255), px(880, 615, 375, 255), px(880, 855, 375, 255),
                         px(880, 1095, 375, 255)};
const char* const kUnitTexts[4] = {"V", "A", "Ah", "Wh"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Example: left and right held together give 1 | 2 = 3.
int buttonCode(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// Example: Shift with Ctrl gives 3; Alt alone gives 4.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

BatteryWidget::BatteryWidget(const PanelState& panel, int channel, QWidget* parent)
        : QWidget(parent), panel_(panel), channel_(channel)
{
    setObjectName(QStringLiteral("batChn%1").arg(channel));
    setFixedSize(kTile.size());
    // paintEvent fills the whole rect first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);          // a range is drawn by moving over tiles with a key held, no button
    setFocusPolicy(Qt::ClickFocus);  // the overview gives Tab to one tile of the area
    refresh();
}

QSize BatteryWidget::sizeHint() const { return kTile.size(); }

QString BatteryWidget::describe() const
{
    const TileState& tile = panel_.tiles[channel_];
    return QStringLiteral("%1 %2 V %3 A %4 Ah %5 Wh")
        .arg(qs(tile.Txt), qs(tile.vol), qs(tile.cur), qs(tile.cap), qs(tile.Wh));
}

void BatteryWidget::refresh()
{
    const TileState& tile = panel_.tiles[channel_];
    setEnabled(tile.Enable);
    // The operator names a channel by the tile's caption up to its state word ("1-3  放电").
    const QString name = qs(tile.Txt).section(QLatin1Char(' '), 0, 0);
    setAccessibleName(name.isEmpty() ? QStringLiteral("-") : name);
    const QString description = describe();
    setAccessibleDescription(description);
    // The description carries the caption and all four values, so together with the colours any
    // visible change makes the string differ.
    const QString look = description + QStringLiteral("|%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                           .arg(tile.Color)
                                           .arg(tile.ChnColor)
                                           .arg(tile.BkColor)
                                           .arg(tileBorderColour(tile))
                                           .arg(tile.VolColor)
                                           .arg(tile.CurColor)
                                           .arg(tile.CapColor)
                                           .arg(tile.WhColor)
                                           .arg(panel_.Bold ? 1 : 0);
    if (look != painted_) {
        painted_ = look;
        update();
    }
}

void BatteryWidget::paintEvent(QPaintEvent*)
{
    const TileState& tile = panel_.tiles[channel_];
    QPainter p(this);
    p.fillRect(rect(), toQColor(tile.BkColor));
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(toQColor(tileBorderColour(tile)), 2));
    // With a 2-pixel pen, the 1-pixel inset keeps the frame's outer edge inside kFrame.
    p.drawRect(QRectF(kFrame).adjusted(1, 1, -1, -1));

    // The 4.5 inset with a 1-pixel pen puts the dashes on whole pixels inside the 2-pixel frame.
    if (hasFocus()) {  // dashed and dark inside the frame: the selection frame stays as it is
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.drawRect(QRectF(kFrame).adjusted(4.5, 4.5, -4.5, -4.5));
    }

    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(toQColor(tile.Color));
    p.drawRoundedRect(QRectF(kLamp).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setBrush(Qt::NoBrush);

    const std::vector<ShownText> texts = shownTexts();
    // The channel colour lies under the caption, in one line or two (the caption comes first).
    p.fillRect(kName.united(texts.front().box), toQColor(tile.ChnColor));
    for (const ShownText& text : texts) {
        p.setFont(text.font);
        p.setPen(text.colour);
        p.drawText(text.box, text.flags, text.text);
    }
}

std::vector<BatteryWidget::ShownText> BatteryWidget::shownTexts() const
{
    const TileState& tile = panel_.tiles[channel_];
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QColor ink = tile.Enable ? Qt::black : Qt::gray;
    std::vector<ShownText> shown;
    // The caption "1-3  Discharge" whole: its font shrinks, and it breaks after the channel
    // when two lines take a larger font than one.
    const QString caption = qs(tile.Txt);
    const QStringList lines = caption.split(QStringLiteral("  "), Qt::SkipEmptyParts);
    QFont font = this->font();
    // At each size a caption that fits one line wins. Otherwise two lines are tried: the caption
    // must split on a double space into exactly two parts, each part must fit the width, and two
    // line heights must fit 24 pixels. At 6 pixels the caption is drawn in one line even if it
    // overflows, which ends the loop.
    for (int pixels = kNamePixels;; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(caption) <= kName.width() || pixels == kNameLeastPixels) {
            shown.push_back({caption, kName, font, flags, ink});
            break;
        }
        if (lines.size() == 2 && 2 * fm.height() <= kNameTwoLines.height() &&
            std::max(fm.horizontalAdvance(lines[0]), fm.horizontalAdvance(lines[1])) <= kName.width()) {
            // Each line gets half of the 24-pixel box, 12 pixels; the second sits directly below
            // the first.
            const QRect top = kNameTwoLines.adjusted(0, 0, 0, -kNameTwoLines.height() / 2);
            shown.push_back({lines[0], top, font, flags, ink});
            shown.push_back({lines[1], top.translated(0, top.height()), font, flags, ink});
            break;
        }
    }

    // Values and units share a 12-pixel font, bold when the panel says so. A disabled tile shows
    // them all in grey.
    font.setPixelSize(12);
    font.setBold(panel_.Bold);
    const std::string* values[4] = {&tile.vol, &tile.cur, &tile.cap, &tile.Wh};
    const int colours[4] = {tile.VolColor, tile.CurColor, tile.CapColor, tile.WhColor};
    for (int i = 0; i < 4; ++i) {
        const QColor colour = tile.Enable ? toQColor(colours[i]) : QColor(Qt::gray);
        shown.push_back({qs(*values[i]), kValues[i], font, Qt::AlignRight | Qt::AlignVCenter, colour});
        // Shifted 3 pixels right so the unit stands clear of its right-aligned value.
        shown.push_back({QLatin1String(kUnitTexts[i]), kUnits[i].adjusted(3, 0, 0, 0), font,
                         Qt::AlignLeft | Qt::AlignVCenter, colour});
    }
    return shown;
}

// The energy value and its unit take no input of their own; everything else is the tile.
bool BatteryWidget::raisesEvents(QPoint at) const { return !kValues[3].contains(at) && !kUnits[3].contains(at); }

void BatteryWidget::mousePressEvent(QMouseEvent* event)
{
    // A press reports the button that changed, while a move reports the buttons held, so a move
    // with no button reports 0.
    if (raisesEvents(event->position().toPoint()))
        Q_EMIT MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), event->position().x(),
                         event->position().y());
}

void BatteryWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (raisesEvents(event->position().toPoint()))
        Q_EMIT MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), event->position().x(),
                         event->position().y());
}

void BatteryWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!raisesEvents(event->position().toPoint()))
        return;
    Q_EMIT MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), event->position().x(),
                   event->position().y());
    // A release outside the tile still raises MouseUp, since it lies outside the energy boxes, but
    // raises no Click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT Click();
}

void BatteryWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (raisesEvents(event->position().toPoint()))
        Q_EMIT DblClick();
}

void BatteryWidget::keyPressEvent(QKeyEvent* event)
{
    // Shift+F10 must be Shift alone and is reported as the menu key. Every other key goes to
    // QWidget's handler, so a parent can take it.
    static const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Home,
                               Qt::Key_End,  Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Menu};
    const int key = event->key();
    const bool shiftF10 = key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (!shiftF10 && std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) {
        QWidget::keyPressEvent(event);
        return;
    }
    Q_EMIT KeyDown(shiftF10 ? Qt::Key_Menu : key, shiftCode(event->modifiers()));
}

void BatteryWidget::focusInEvent(QFocusEvent* event)
{
    // Repaints so the dashed focus frame appears or disappears.
    QWidget::focusInEvent(event);
    update();
}

void BatteryWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace klv
