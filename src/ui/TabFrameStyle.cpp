// Qt's raster engine hands any blend of more than about a hundred spans to its thread pool and
// waits for it. The page control's frame has edges blended with alpha down the whole page, so the
// window's first paint started several threads only to draw four lines. Painted in bands of a few
// rows, every blend stays on the UI thread; each band is clipped, so the pixels are the same.
#include "TabFrameStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {
// Two edges of each of the frame's rectangles cross every row: well under the engine's threshold.
constexpr int bandRows = 16;
// The first and the last band reach past the frame, as far as any device: a style may draw outside
// the frame's rectangle (a tiny one does), and that must not be cut off.
constexpr int beyond = 1 << 20;
} // namespace

TabFrameStyle::TabFrameStyle(QStyle* base) : QProxyStyle(base) {}

void TabFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameTabWidget || option == nullptr || painter == nullptr ||
        option->rect.height() <= bandRows) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect area = option->rect;
    for (int top = area.top(); top <= area.bottom(); top += bandRows) {
        const int first = top == area.top() ? -beyond : top;
        const int last = top + bandRows > area.bottom() ? beyond : top + bandRows - 1;
        painter->save();
        painter->setClipRect(QRect(QPoint(-beyond, first), QPoint(beyond, last)),
                             Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
}
