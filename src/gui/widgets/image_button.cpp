// Image buttons and the pictures the kit draws for them.
#include "gui/widgets/image_button.h"

#include "gui/widgets/screen_layout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace kw::gui {

namespace {

// Draws 8 teeth as 16 equal sectors of pi/8 each, alternating between the outer radius (even i)
// and the inner radius (odd i), then adds a centre circle.
void drawGear(QPainter& p, QRectF r) {
    const QPointF c = r.center();
    const double outer = r.width() * 0.42, inner = r.width() * 0.30, hole = r.width() * 0.12;
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // For i = 0 the sector runs from -pi/16 to +pi/16, so the first tooth is centred on the
        // positive x axis.
        const double a0 = (i - 0.5) * std::numbers::pi / teeth,
                     a1 = (i + 0.5) * std::numbers::pi / teeth;
        const double rad = (i % 2 == 0) ? outer : inner;
        const QPointF p0(c.x() + rad * std::cos(a0), c.y() + rad * std::sin(a0));
        const QPointF p1(c.x() + rad * std::cos(a1), c.y() + rad * std::sin(a1));
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(c, hole, hole);
    // With odd-even filling, the circle inside the closed outline is left unpainted and shows as a
    // hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x6B, 0x7D));
    p.drawPath(gear);
}

void drawDisc(QPainter& p, QRectF r, QColor colour) {
    // The rim width scales with the size: 4% of a 32-pixel icon is about 1.3 pixels, in a shade
    // 30% darker than the fill.
    p.setPen(QPen(colour.darker(130), r.width() * 0.04));
    p.setBrush(colour);
    // The 2-pixel inset keeps the rim's stroke inside the pixmap.
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
}

} // namespace

QIcon drawnIcon(Glyph glyph, int size) {
    QPixmap pixmap(size, size);
    // The transparent fill lets the corners outside a disc show whatever is behind the button.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every glyph is drawn in fractions of w, so it scales with the requested size.
    const QRectF r(0, 0, size, size);
    const double w = size;
    switch (glyph) {
    case Glyph::Info: {
        drawDisc(p, r, QColor(0x2E, 0x6F, 0xC0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(w * 0.5, w * 0.29), w * 0.07, w * 0.07);
        p.drawRoundedRect(QRectF(w * 0.43, w * 0.42, w * 0.14, w * 0.36), w * 0.03, w * 0.03);
        break;
    }
    case Glyph::Options:
        drawGear(p, r);
        break;
    case Glyph::Close: {
        drawDisc(p, r, QColor(0xC6, 0x2D, 0x2D));
        p.setPen(QPen(Qt::white, w * 0.11, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.34, w * 0.34), QPointF(w * 0.66, w * 0.66));
        p.drawLine(QPointF(w * 0.66, w * 0.34), QPointF(w * 0.34, w * 0.66));
        break;
    }
    case Glyph::Logo: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F, 0x3A, 0x5F));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), w * 0.15, w * 0.15);
        p.setBrush(QColor(0xF0, 0xA0, 0x20));
        p.drawEllipse(QPointF(w * 0.35, w * 0.5), w * 0.16, w * 0.16);
        p.setBrush(QColor(0x7F, 0xC8, 0xF8));
        p.drawEllipse(QPointF(w * 0.65, w * 0.5), w * 0.16, w * 0.16);
        break;
    }
    }
    return QIcon(pixmap);
}

ImageButton::ImageButton(const QIcon& icon, QWidget* parent) : QToolButton(parent) {
    setIcon(icon);
    setIconSize(QSize(32, 32));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Enter on the focused button clicks it.
    pressOnEnter(this);
}

// The drawn icon uses the default size of 32, which matches the icon size set by the other
// constructor.
ImageButton::ImageButton(Glyph glyph, QWidget* parent) : ImageButton(drawnIcon(glyph), parent) {}

// Writes the tool tip and the accessible name together; hint() reads the tool tip back.
void ImageButton::setHint(const QString& hint) {
    setToolTip(hint);
    setAccessibleName(hint);
}

} // namespace kw::gui
