/*
 * Draws the program's pictures with QPainter in design-canvas coordinates, never in widget pixels.
 * Small private helpers paint a chip with pins, a glowing LED, an upright plug-in card and the
 * laptop. The background and the icon both lay out cards with drawCard, collect each card's centre
 * x as a tap, and run the copper bus through those taps. PaintedPicture chooses a canvas by its
 * kind and scales it proportionally, centred in the widget. iconImage scales the 256-pixel icon
 * canvas to any size, and programIcon gathers one image for each entry of IconSizes.
 */
#include "pictures.h"

#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace stelvar {
namespace {

// Same size as MainWindow's ClientWidth x ClientHeight, so an unresized window shows the
// background at scale 1.
constexpr QSize BackgroundSize(621, 348);
constexpr QSize InfoBoardSize(240, 82);
// The icon's design canvas is IconSize x IconSize; iconImage scales from it.
constexpr int IconSize = 256;

const QColor Pcb(0x2f, 0x7d, 0x4f);
const QColor PcbEdge(0x1d, 0x52, 0x33);
const QColor Chip(0x1c, 0x1c, 0x20);
const QColor Copper(0xd9, 0xa4, 0x41);

void drawChip(QPainter& p, const QRectF& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(Chip);
    p.drawRect(r);
    // Pins along both long sides.
    p.setBrush(QColor(0xb8, 0xbc, 0xc2));
    // Pins run along the longer side, and a square counts as wide. A 72 x 40 chip gets int(72/5) =
    // 14 pins on top and bottom; a 9 x 24 chip is tall and gets int(24/5) = 4 pins on each side.
    // qMax keeps at least 2 pins on chips shorter than 10.
    const bool wide = r.width() >= r.height();
    const qreal length = wide ? r.width() : r.height();
    const int pins = qMax(2, int(length / 5));
    for (int i = 0; i < pins; ++i) {
        // Each pin sits in the middle of its slot of length/pins; subtracting 0.75 centres the
        // 1.5-wide pin there.
        const qreal at = (i + 0.5) * length / pins - 0.75;
        if (wide) {
            p.drawRect(QRectF(r.left() + at, r.top() - 2, 1.5, 2));
            p.drawRect(QRectF(r.left() + at, r.bottom(), 1.5, 2));
        } else {
            p.drawRect(QRectF(r.left() - 2, r.top() + at, 2, 1.5));
            p.drawRect(QRectF(r.right(), r.top() + at, 2, 1.5));
        }
    }
}

void drawLed(QPainter& p, const QPointF& at, const QColor& colour) {
    QRadialGradient glow(at, 5);
    glow.setColorAt(0, colour.lighter(160));
    glow.setColorAt(0.5, colour);
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at, 5, 5);
}

// One plug-in board of the rack, standing upright, with its front handle on top.
void drawCard(QPainter& p, const QRectF& r, int index) {
    p.setPen(QPen(PcbEdge, 1.5));
    p.setBrush(Pcb);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9a, 0xa3, 0xad));
    // The handle reaches 2 px past each side and from 8 above the card's top to 2 below it, so it
    // overlaps the card's edge.
    p.drawRect(QRectF(r.left() - 2, r.top() - 8, r.width() + 4, 10));

    drawChip(p, QRectF(r.left() + 8, r.top() + 22, r.width() - 16, 22));
    drawChip(p, QRectF(r.left() + 10, r.top() + 64, 9, 24));
    drawChip(p, QRectF(r.right() - 19, r.top() + 64, 9, 24));
    drawChip(p, QRectF(r.left() + 8, r.top() + 104, r.width() - 16, 14));

    // Built once. A card's two LEDs take consecutive entries, and every consecutive pair
    // (including 3 then 0) differs, so each card shows two different colours.
    static const QColor states[] = {QColor(0x3c, 0xe0, 0x5a), QColor(0xff, 0xb0, 0x20),
                                    QColor(0x3c, 0xe0, 0x5a), QColor(0xe8, 0x3a, 0x30)};
    drawLed(p, QPointF(r.left() + 10, r.top() + 10), states[index % 4]);
    drawLed(p, QPointF(r.left() + 22, r.top() + 10), states[(index + 1) % 4]);

    // Traces running down to the bus connector.
    p.setPen(QPen(Copper.darker(130), 1));
    for (int i = 0; i < 4; ++i) {
        // Four traces, evenly spaced from left+8 to right-8; on a 42-wide card they are about 8.67
        // px apart.
        const qreal x = r.left() + 8 + i * (r.width() - 16) / 3;
        p.drawLine(QPointF(x, r.top() + 122), QPointF(x, r.bottom() - 8));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Copper);
    p.drawRect(QRectF(r.left() + 4, r.bottom() - 8, r.width() - 8, 6));
}

void drawLaptop(QPainter& p, const QRectF& screen) {
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 2));
    p.setBrush(QColor(0x27, 0x2e, 0x36));
    p.drawRoundedRect(screen, 5, 5);
    // The lit glass is 7 px inside the bezel on every side.
    const QRectF glass = screen.adjusted(7, 7, -7, -7);
    QLinearGradient shine(glass.topLeft(), glass.bottomLeft());
    shine.setColorAt(0, QColor(0xd4, 0xe8, 0xf7));
    shine.setColorAt(1, QColor(0x9e, 0xc4, 0xe2));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRect(glass);

    // A trend curve and a few readings on the screen.
    QPainterPath curve;
    curve.moveTo(glass.left() + 6, glass.center().y() + 10);
    // All points are taken from the glass, so the curve follows any screen rectangle that is
    // passed in.
    curve.cubicTo(glass.left() + 35, glass.top() + 4, glass.center().x(), glass.bottom() - 6,
                  glass.right() - 6, glass.top() + 14);
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(QColor(0x34, 0x5e, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Three reading bars stacked 7 px apart upward from the glass bottom, 22, 30 and 38 px
        // long.
        const qreal y = glass.bottom() - 8 - i * 7;
        p.drawLine(QPointF(glass.left() + 8, y), QPointF(glass.left() + 30 + 8 * i, y));
    }

    QPainterPath base;
    // A trapezoid for the keyboard base: 10 px wider than the screen on each side at its foot, 16
    // px below the screen.
    base.moveTo(screen.left() - 10, screen.bottom() + 16);
    base.lineTo(screen.right() + 10, screen.bottom() + 16);
    base.lineTo(screen.right(), screen.bottom() + 2);
    base.lineTo(screen.left(), screen.bottom() + 2);
    base.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 2));
    p.setBrush(QColor(0x3a, 0x44, 0x50));
    p.drawPath(base);
}

} // namespace

QImage iconImage(int size) {
    // Premultiplied ARGB filled transparent, so the corners outside the icon's rounded tile stay
    // see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 256 canvas onto the image; for size 16 the factor is 0.0625.
    p.scale(qreal(size) / IconSize, qreal(size) / IconSize);
    drawIcon(p);
    return image;
}

QIcon programIcon() {
    QIcon icon;
    // One pixmap per size lets QIcon pick the closest one instead of scaling a single image.
    for (const int size : IconSizes)
        icon.addPixmap(QPixmap::fromImage(iconImage(size)));
    return icon;
}

void drawBackground(QPainter& p) {
    const QRectF all(QPointF(0, 0), BackgroundSize);
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    sky.setColorAt(0, QColor(0x1d, 0x2b, 0x3a));
    sky.setColorAt(1, QColor(0x0d, 0x15, 0x1e));
    p.fillRect(all, sky);

    // A faint drawing-board grid.
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    // Grid lines every 23 px, including x = 0 and y = 0.
    for (int x = 0; x <= BackgroundSize.width(); x += 23)
        p.drawLine(QPointF(x, 0), QPointF(x, BackgroundSize.height()));
    for (int y = 0; y <= BackgroundSize.height(); y += 23)
        p.drawLine(QPointF(0, y), QPointF(BackgroundSize.width(), y));

    // The instrument rack with its rails and mounting holes.
    const QRectF rack(36, 34, 372, 250);
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 2));
    p.setBrush(QColor(0x35, 0x3f, 0x4a));
    p.drawRoundedRect(rack, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x55, 0x61));
    // Rails 14 wide, inset 4 px; the mounting holes below sit on their centre line at 11 px from
    // the rack edge, one every 22 px.
    p.drawRect(QRectF(rack.left() + 4, rack.top() + 4, 14, rack.height() - 8));
    p.drawRect(QRectF(rack.right() - 18, rack.top() + 4, 14, rack.height() - 8));
    p.setBrush(QColor(0x15, 0x1b, 0x22));
    for (qreal y = rack.top() + 16; y < rack.bottom() - 8; y += 22) {
        p.drawEllipse(QPointF(rack.left() + 11, y), 2.5, 2.5);
        p.drawEllipse(QPointF(rack.right() - 11, y), 2.5, 2.5);
    }

    // Six boards on the backplane bus.
    constexpr int cards = 6;
    const qreal cardWidth = 42;
    // (372 - 40 - 6*42) / 5 = 16, so cards start at x = 56 + i*58 and the last one ends at 388, 20
    // px inside the rack's right edge.
    const qreal gap = (rack.width() - 40 - cards * cardWidth) / (cards - 1);
    // 310, which is 26 px below the rack.
    const qreal busY = rack.bottom() + 26;
    QList<qreal> taps;
    for (int i = 0; i < cards; ++i) {
        // Cards are inset 22 px top and bottom (206 tall), so each card's bottom is where the tap
        // lines below begin.
        const QRectF card(rack.left() + 20 + i * (cardWidth + gap), rack.top() + 22, cardWidth,
                          rack.height() - 44);
        drawCard(p, card, i);
        taps << card.center().x();
    }

    // The bus line: every board taps it; at its right end it goes to the service PC.
    const QRectF screen(462, 110, 128, 88);
    // The plug point lies on the laptop base's lower edge, which drawLaptop puts 16 px below the
    // screen.
    const QPointF plug(screen.center().x(), screen.bottom() + 16);
    p.setPen(QPen(Copper, 4, Qt::SolidLine, Qt::RoundCap));
    // With taps at 77 and 367, the bus runs from 57 to 407, and the cable starts at its right end.
    p.drawLine(QPointF(taps.first() - 20, busY), QPointF(taps.last() + 40, busY));
    p.setPen(QPen(Copper, 2));
    for (const qreal x : taps)
        p.drawLine(QPointF(x, rack.bottom() - 22), QPointF(x, busY));
    p.setPen(Qt::NoPen);
    p.setBrush(Copper.lighter(120));
    for (const qreal x : taps)
        p.drawEllipse(QPointF(x, busY), 4, 4);

    QPainterPath cable;
    cable.moveTo(taps.last() + 40, busY);
    // Starts level with the bus, then bends up to 2 px below the plug point.
    cable.cubicTo(taps.last() + 110, busY, plug.x() - 30, plug.y() + 60, plug.x(), plug.y() + 2);
    p.setPen(QPen(QColor(0x6f, 0x7c, 0x8a), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x58, 0x63, 0x70));
    // A 16-wide connector centred on the cable's start at taps.last() + 40.
    p.drawRoundedRect(QRectF(taps.last() + 32, busY - 7, 16, 14), 3, 3);

    // Drawn after the cable so the laptop covers the cable's end.
    drawLaptop(p, screen);

    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(0x9a, 0xa6, 0xb2));
    p.drawText(QPointF(taps.last() + 62, busY + 30), QStringLiteral("38400 8N1"));
}

void drawInfoBoard(QPainter& p) {
    // Leaves 12 px at the bottom: the board ends at y = 72, and the 8-tall connector pads reach y
    // = 80 inside the 82-high canvas.
    const QRectF board(2, 2, InfoBoardSize.width() - 4, InfoBoardSize.height() - 12);
    p.setPen(QPen(PcbEdge, 2));
    p.setBrush(Pcb);
    p.drawRoundedRect(board, 4, 4);

    // Edge connector below the board.
    p.setPen(Qt::NoPen);
    p.setBrush(Copper);
    // One pad every 9 px, each 5 wide, stopping 14 px short of both board edges.
    for (qreal x = board.left() + 14; x < board.right() - 14; x += 9)
        p.drawRect(QRectF(x, board.bottom(), 5, 8));

    drawChip(p, QRectF(84, 16, 72, 40));
    drawChip(p, QRectF(20, 20, 40, 14));
    drawChip(p, QRectF(20, 44, 40, 14));
    drawChip(p, QRectF(178, 18, 14, 40));
    drawChip(p, QRectF(202, 18, 14, 40));

    p.setPen(QPen(Copper.darker(130), 1));
    p.drawLine(QPointF(60, 27), QPointF(84, 27));
    p.drawLine(QPointF(60, 51), QPointF(84, 45));
    p.drawLine(QPointF(156, 30), QPointF(178, 30));
    p.drawLine(QPointF(156, 44), QPointF(178, 44));

    drawLed(p, QPointF(14, 12), QColor(0x3c, 0xe0, 0x5a));
    drawLed(p, QPointF(226, 12), QColor(0xff, 0xb0, 0x20));

    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xd8, 0xdc, 0xe0));
    p.drawText(QRectF(84, 16, 72, 40), Qt::AlignCenter, QStringLiteral("STELVAR"));
}

void drawIcon(QPainter& p) {
    // The main window's picture in small: boards of the rack on a night-blue tile, tapping the
    // copper bus that runs off to the service PC.
    const QRectF tile(8, 8, IconSize - 16, IconSize - 16);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, QColor(0x2a, 0x3d, 0x52));
    sky.setColorAt(1, QColor(0x0d, 0x15, 0x1e));
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 6));
    p.setBrush(sky);
    p.drawRoundedRect(tile, 40, 40);

    constexpr int cards = 3;
    const qreal cardWidth = 46;
    const qreal gap = 14;
    // (256 - 138 - 28) / 2 = 45, which centres the three cards at x = 45, 105 and 165.
    const qreal left = (IconSize - cards * cardWidth - (cards - 1) * gap) / 2;
    const qreal busY = 204;
    QList<qreal> taps;
    for (int i = 0; i < cards; ++i) {
        // Cards span y = 52 to 182; the tap lines start at 178, inside each card's connector
        // strip.
        const QRectF card(left + i * (cardWidth + gap), 52, cardWidth, 130);
        drawCard(p, card, i);
        taps << card.center().x();
    }
    p.setPen(QPen(Copper, 10, Qt::SolidLine, Qt::RoundCap));
    // The bus ends 34 px from the canvas edge, inside the tile, whose right edge is at 248.
    p.drawLine(QPointF(taps.first() - 24, busY), QPointF(IconSize - 34, busY));
    p.setPen(QPen(Copper, 5));
    for (const qreal x : taps)
        p.drawLine(QPointF(x, 178), QPointF(x, busY));
    p.setPen(Qt::NoPen);
    p.setBrush(Copper.lighter(120));
    for (const qreal x : taps)
        p.drawEllipse(QPointF(x, busY), 8, 8);
}

PaintedPicture::PaintedPicture(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    // Not opaque: the info-board kind leaves its margins and corners unpainted, so the parent
    // shows through; the background kind fills its whole rect itself.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize PaintedPicture::designSize() const {
    return m_kind == Kind::Background ? BackgroundSize : InfoBoardSize;
}

void PaintedPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize design = designSize();
    if (m_kind == Kind::Background)
        p.fillRect(rect(), QColor(0x0d, 0x15, 0x1e)); // the margins beside the scaled picture
    // The smaller ratio keeps the aspect. A 1242 x 500 widget gives min(2, 1.437) = 1.437, so the
    // picture is 892 x 500 and is shifted 175 px right by the next line.
    const qreal scale = qMin(qreal(width()) / design.width(), qreal(height()) / design.height());
    p.translate((width() - design.width() * scale) / 2, (height() - design.height() * scale) / 2);
    p.scale(scale, scale);
    if (m_kind == Kind::Background)
        drawBackground(p);
    else
        drawInfoBoard(p);
}

} // namespace stelvar
