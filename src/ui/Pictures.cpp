/*
 * Turns painting functions into icons: Drawn runs one of them at several pixel sizes through Draw
 * and gathers the pixmaps. The paintings take their measures as shares of the size they are
 * handed, so one function serves all sizes. Three of the public functions pass the result to the
 * theme lookup as its fallback, while Window uses the drawing alone. Nothing is cached, and
 * QPixmap needs the application object to exist before any of them is called.
 */
#include "Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace pictures {
namespace {
using Painting = std::function<void(QPainter&, qreal size)>;

QPixmap Draw(int size, const Painting& paint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The int becomes a qreal here, so divisions such as size / 16 in the paintings keep their
    // fractions.
    paint(painter, size);
    return pixmap;
}

QIcon Drawn(const Painting& paint) {
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Draw(size, paint));
    return icon;
}

void Bar(QPainter& painter, qreal size, const QColor& colour, bool vertical) {
    // At size 32 the bar is 7.04 thick and 23.04 long, starting 4.48 from the left edge and 12.48
    // from the top.
    const qreal thickness = size * 0.22;
    const qreal margin = size * 0.14;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QRectF bar(margin, (size - thickness) / 2, size - 2 * margin, thickness);
    painter.drawRoundedRect(bar, thickness / 4, thickness / 4);
    if (vertical)
        painter.drawRoundedRect(
            QRectF((size - thickness) / 2, margin, thickness, size - 2 * margin), thickness / 4,
            thickness / 4);
}

void Plus(QPainter& painter, qreal size) {
    Bar(painter, size, QColor(0x2e, 0x8b, 0x3e), true);
}

void Minus(QPainter& painter, qreal size) {
    Bar(painter, size, QColor(0xc0, 0x30, 0x28), false);
}

void Floppy(QPainter& painter, qreal size) {
    const qreal m = size * 0.1;
    const qreal body = size - 2 * m;
    // The outline grows with the picture but never gets thinner than one pixel: 1 at size 16, 3 at
    // size 48.
    painter.setPen(QPen(QColor(0x1f, 0x3a, 0x68), qMax<qreal>(1.0, size / 16)));
    painter.setBrush(QColor(0x3d, 0x6e, 0xb4));
    painter.drawRoundedRect(QRectF(m, m, body, body), size / 16, size / 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe8, 0xee, 0xf6));
    painter.drawRect(QRectF(m + body * 0.22, m + body * 0.08, body * 0.56, body * 0.34));
    painter.setBrush(QColor(0x1f, 0x3a, 0x68));
    painter.drawRect(QRectF(m + body * 0.58, m + body * 0.13, body * 0.12, body * 0.24));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(m + body * 0.16, m + body * 0.56, body * 0.68, body * 0.36));
}

// A map pin over a small globe: the locator.
void Pin(QPainter& painter, qreal size) {
    const qreal r = size * 0.3;
    const QPointF centre(size / 2, size * 0.38);
    painter.setPen(QPen(QColor(0x1a, 0x4f, 0x2a), qMax<qreal>(1.0, size / 24)));
    painter.setBrush(QColor(0x9b, 0xc9, 0xe8));
    painter.drawEllipse(QRectF(size * 0.12, size * 0.66, size * 0.76, size * 0.28));
    QPainterPath pin;
    pin.moveTo(size / 2, size * 0.92);
    // Angles run counter-clockwise from three o'clock: the arc starts at the lower right, passes
    // over the top and ends at the lower left. arcTo first draws a line from the tip to the arc's
    // start, and closing the path draws the other side back to the tip.
    pin.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -60, 300);
    pin.closeSubpath();
    painter.setPen(QPen(QColor(0x7a, 0x12, 0x12), qMax<qreal>(1.0, size / 24)));
    painter.setBrush(QColor(0xd9, 0x3b, 0x2b));
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, r * 0.42, r * 0.42);
}
} // namespace

// The fallback is an argument, so it is drawn at every call, even when the theme has the icon.
QIcon AddNumber() {
    return QIcon::fromTheme(QStringLiteral("list-add"), Drawn(Plus));
}

QIcon DeleteNumber() {
    return QIcon::fromTheme(QStringLiteral("list-remove"), Drawn(Minus));
}

QIcon SaveSettings() {
    return QIcon::fromTheme(QStringLiteral("document-save"), Drawn(Floppy));
}

QIcon Window() {
    return Drawn(Pin);
}

} // namespace pictures
