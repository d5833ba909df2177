/*
 * Draws the region over a world map that can be zoomed. ShowRegion stores the region and fits the
 * view to it; a zoom by wheel or key gives up that fit, and resizing then keeps the user's centre
 * and scale. Painting works from the current view in layers: sea, land and borders, grid with
 * labels, and the region on top. Outlines are kept in degrees and become pixels only through the
 * view's transform.
 */
#include "RegionMap.h"

#include "PlaneClip.h"
#include "WorldOutlines.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr QRgb coastColour = qRgb(0x8a, 0x9a, 0xa8);
constexpr QRgb borderColour = qRgb(0x9a, 0x86, 0x7a);
constexpr QRgb gridColour = qRgb(0x6f, 0x7f, 0x8f);
// Grid steps in seconds of arc, from a second to 45 degrees.
constexpr int64_t gridSteps[] = {1,   2,    5,    10,   15,    30,    60,    120,    300,   600,
                                 900, 1800, 3600, 7200, 18000, 36000, 54000, 108000, 162000};
constexpr int64_t secondsPerDegree = 3600;

// The smallest step whose lines lie at least `spacing` pixels apart.
int64_t GridStep(double pixelsPerDegree, double spacing) {
    // The steps must stay in rising order, since the first that fits wins. At 10 pixels a degree
    // and a spacing of 50, two degrees give 20 pixels and five give 50, so the step is 18000
    // seconds.
    for (int64_t step : gridSteps)
        if (double(step) / secondsPerDegree * pixelsPerDegree >= spacing)
            return step;
    // When even 45 degrees is too narrow, it is used all the same, and the lines lie closer than
    // asked.
    return gridSteps[std::size(gridSteps) - 1];
}

// "52° N", "14° 30′ E", "0°"; a longitude beyond the 180th meridian is named as the map goes on.
QString GridLabel(int64_t seconds, bool latitude) {
    if (!latitude) {
        const int64_t turn = 360 * secondsPerDegree;
        // Brings the longitude into -180 to 180 degrees. The turn is added and the remainder taken
        // again because % keeps the sign of a negative number. For example 190 degrees becomes
        // -170 and is labelled 170° W.
        seconds = ((seconds + turn / 2) % turn + turn) % turn - turn / 2;
        if (seconds == -turn / 2)
            seconds = turn / 2;
    }
    const int64_t whole = std::abs(seconds);
    QString text = QString::number(whole / secondsPerDegree) + QString::fromUtf8("°");
    // Minutes are written whenever a part of a degree is left, even if they are zero, so 3605
    // seconds read 1° 0′ 5″.
    if (whole % secondsPerDegree != 0)
        text += QString::fromUtf8(" %1′").arg(whole % secondsPerDegree / 60);
    if (whole % 60 != 0)
        text += QString::fromUtf8(" %1″").arg(whole % 60);
    // The equator, the zero meridian and the 180th belong to neither side and get no letter.
    const bool named = seconds != 0 && !(!latitude && whole == 180 * secondsPerDegree);
    if (named)
        text += latitude ? (seconds > 0 ? QStringLiteral(" N") : QStringLiteral(" S"))
                         : (seconds > 0 ? QStringLiteral(" E") : QStringLiteral(" W"));
    return text;
}

// The whole turns of 360 degrees by which the world is drawn again to fill the view.
std::vector<double> WorldCopies(const QRectF& visible) {
    std::vector<double> shifts;
    // The range errs on the wide side: a view from 170 to 200 degrees gives turns -1 to 2. A copy
    // out of view costs little, as its outlines fail the bounds test in PaintWorld.
    const auto first = static_cast<int>(std::floor((visible.left() - 180.0) / 360.0));
    const auto last = static_cast<int>(std::ceil((visible.right() + 180.0) / 360.0));
    for (int turn = first; turn <= last; ++turn)
        shifts.push_back(turn * 360.0);
    return shifts;
}

// The points of a line projected, without those that fall within a fraction of a pixel of the
// point kept before them: a world's coastline is a quarter of a million points, a few thousand
// of which show at that scale.
QPolygonF Projected(const QPolygonF& line, const QTransform& toPixels) {
    constexpr double nearest = 0.6;
    QPolygonF kept;
    kept.reserve(line.size());
    for (const QPointF& point : line) {
        const QPointF pixel = toPixels.map(point);
        // The distance is taken from the last point kept, not the last one seen, so many tiny
        // steps add up until one is kept. The end of a line may be dropped, but by less than 0.6
        // of a pixel.
        if (kept.isEmpty() || (pixel - kept.last()).manhattanLength() >= nearest)
            kept << pixel;
    }
    return kept;
}

// The box is 6 pixels wider than its text and stands 2 pixels from a left or bottom anchor; in a
// direction without such an alignment it is centred. PaintGrid counts on these sizes when it
// decides which labels fit.
void DrawLabel(QPainter& painter, const QString& text, QPointF at, Qt::Alignment align) {
    const QFontMetricsF metrics(painter.font());
    QRectF box(QPointF(0, 0), QSizeF(metrics.horizontalAdvance(text) + 6, metrics.height() + 2));
    if (align & Qt::AlignLeft)
        box.moveLeft(at.x() + 2);
    else
        box.moveLeft(at.x() - box.width() / 2);
    if (align & Qt::AlignBottom)
        box.moveBottom(at.y() - 2);
    else
        box.moveTop(at.y() - box.height() / 2);
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.drawText(box, Qt::AlignCenter, text);
}
} // namespace

RegionMap::RegionMap(QWidget* parent) : QWidget(parent) {
    // Key presses reach the map only while it has the focus, which it can take by Tab or by a
    // click.
    setFocusPolicy(Qt::StrongFocus);
    // Qt then does not clear the background, so paintEvent has to cover the whole widget, as its
    // first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Mapa regionu"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view = MapView(size());
}

QSize RegionMap::sizeHint() const {
    // Measured in character widths, so the map grows with the font.
    return fontMetrics().averageCharWidth() * QSize(90, 60);
}

QSize RegionMap::minimumSizeHint() const {
    return fontMetrics().averageCharWidth() * QSize(40, 25);
}

void RegionMap::ShowRegion(const RegionBounds& shown) {
    region = shown;
    // Until the user zooms, each resize fits the region anew.
    fitted = true;
    view = MapView::Fitted(shown, size());
    update();
}

void RegionMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A fitted view is computed again for the new size, from the region or the whole world; a view
    // the user has zoomed only learns its size.
    if (fitted && region)
        view = MapView::Fitted(*region, size());
    else if (fitted)
        view = MapView(size());
    else
        view.SetSize(size());
}

void RegionMap::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120. Finer devices send fractions, and as the steps are an exponent,
    // two halves zoom exactly as far as one whole.
    const double steps = event->angleDelta().y() / 120.0;
    // A purely sideways scroll is left for the parent widget to use.
    if (steps == 0.0) {
        event->ignore();
        return;
    }
    Zoom(std::pow(ZoomStep, steps), event->position());
    event->accept();
}

void RegionMap::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with the equals sign, so it works without Shift too.
    case Qt::Key_Equal:
        Zoom(ZoomStep, centre);
        break;
    case Qt::Key_Minus:
        Zoom(1.0 / ZoomStep, centre);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void RegionMap::Zoom(double factor, QPointF anchor) {
    // From here on a resize must not throw away what the user has zoomed to.
    fitted = false;
    view.Zoom(factor, anchor);
    update();
}

// The order matters, as each layer covers the ones before it.
void RegionMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(SeaColour));
    PaintWorld(painter);
    PaintGrid(painter);
    PaintRegion(painter);
}

// Cut to the view in degrees first, then projected: the rasteriser only sees what is in view.
void RegionMap::PaintWorld(QPainter& painter) const {
    const WorldOutlines& world = WorldOutlines::BuiltIn();
    const QTransform toPixels = view.Transform();
    // A little beyond the edges, so that no cut edge shows.
    const double slack = 2.0 / view.Scale();
    const QRectF visible = view.Visible().adjusted(-slack, -slack, slack, slack);
    QPainterPath land, borders;
    // With this rule a ring lying inside another cuts a hole in it, whichever way its points run.
    land.setFillRule(Qt::OddEvenFill);
    for (double shift : WorldCopies(visible)) {
        // The window is moved back to the outlines, not the outlines to the window: for the copy
        // at 360 degrees, a view from 170 to 200 is cut at -190 to -160. The stored points then
        // need no copy of their own.
        const QRectF clip = visible.translated(-shift, 0.0);
        // Qt applies the left factor first, so the shift is in degrees and must come before the
        // projection.
        const QTransform shifted = QTransform::fromTranslate(shift, 0.0) * toPixels;
        for (const WorldOutlines::Outline& ring : world.Land()) {
            if (!ring.bounds.intersects(clip))
                continue;
            const QPolygonF kept = Projected(ClipRing(ring.points, clip), shifted);
            // Clipping and thinning can leave one or two points, which enclose no area.
            if (kept.size() >= 3)
                land.addPolygon(kept);
        }
        for (const WorldOutlines::Outline& line : world.Borders()) {
            // A border running exactly along a meridian or parallel has bounds without width or
            // height, for which intersects is false; the second test keeps it when it lies wholly
            // in view.
            if (!line.bounds.intersects(clip) && !clip.contains(line.bounds))
                continue;
            for (const QPolygonF& piece : ClipLine(line.points, clip)) {
                const QPolygonF kept = Projected(piece, shifted);
                if (kept.size() >= 2) {
                    // Each piece starts a subpath of its own, so no stroke joins it to the one
                    // before.
                    borders.moveTo(kept.first());
                    for (qsizetype i = 1; i < kept.size(); ++i)
                        borders.lineTo(kept[i]);
                }
            }
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(coastColour), 0.8));
    painter.setBrush(QColor(LandColour));
    painter.drawPath(land);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(borderColour), 1.0, Qt::DashLine));
    painter.drawPath(borders);
    // The grid and the region are drawn after this with plain, unsmoothed edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void RegionMap::PaintGrid(QPainter& painter) const {
    const QRectF visible = view.Visible();
    const double spacing = fontMetrics().horizontalAdvance(QStringLiteral("000° 00′ 00″ W")) * 1.3;
    // Latitude lines need room for a label's height, longitude lines for the width of a long
    // label. A degree of longitude is also narrower on screen by ParallelCos, so the two steps
    // often differ.
    const int64_t latitudeStep = GridStep(view.Scale(), fontMetrics().height() * 3.0);
    const int64_t longitudeStep = GridStep(view.Scale() * view.ParallelCos(), spacing);
    const auto firstLine = [](double degrees, int64_t step) {
        return static_cast<int64_t>(std::ceil(degrees * secondsPerDegree / double(step)));
    };
    QColor line(gridColour);
    line.setAlpha(110);
    painter.setPen(QPen(line, 1.0));
    struct Label {
        QString text;
        QPointF at;
        Qt::Alignment align;
    };
    // Labels are collected and drawn after all the lines, so that no line runs through a text.
    std::vector<Label> labels;
    const QFontMetricsF metrics(font());
    // Whole labels only; the latitudes' along the left edge keep clear of the longitudes' along
    // the bottom edge, and the longitudes' of the latitudes'.
    const double lowest = height() - 1.5 * metrics.height();
    double leftLabels = 0.0;
    const int64_t top = 90 * secondsPerDegree;
    // In degrees the rectangle's top is its smallest latitude. The range stops at the poles, and
    // counting whole steps keeps rounding errors from building up.
    for (int64_t n = firstLine(std::max(visible.top(), -90.0), latitudeStep);
         n * latitudeStep <= std::min(visible.bottom() * secondsPerDegree, double(top)); ++n) {
        const int64_t seconds = n * latitudeStep;
        const double y = view.ToPixel(0.0, double(seconds) / secondsPerDegree).y();
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
        // The line is drawn already; only its label is left out.
        if (y < metrics.height() / 2.0 + 1.0 || y > lowest)
            continue;
        const QString text = GridLabel(seconds, true);
        // The 8 is DrawLabel's padding of 6 and its gap of 2, so this is where the widest label
        // ends. The latitudes must be done first, because the longitudes' labels start beyond it.
        leftLabels = std::max(leftLabels, metrics.horizontalAdvance(text) + 8.0);
        labels.push_back({text, QPointF(0, y), Qt::AlignLeft | Qt::AlignVCenter});
    }
    // Unlike the latitudes these have no limit, because the world repeats sideways.
    for (int64_t n = firstLine(visible.left(), longitudeStep);
         n * longitudeStep <= visible.right() * secondsPerDegree; ++n) {
        const int64_t seconds = n * longitudeStep;
        const double x = view.ToPixel(double(seconds) / secondsPerDegree, 0.0).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        const QString text = GridLabel(seconds, false);
        // Half the width of the box DrawLabel will make, with half of its padding.
        const double half = metrics.horizontalAdvance(text) / 2.0 + 3.0;
        if (x - half < leftLabels || x + half > width())
            continue;
        labels.push_back({text, QPointF(x, height()), Qt::AlignHCenter | Qt::AlignBottom});
    }
    painter.setPen(QColor(0x30, 0x30, 0x30));
    for (const Label& label : labels)
        DrawLabel(painter, label.text, label.at, label.align);
}

void RegionMap::PaintRegion(QPainter& painter) const {
    if (!region)
        return;
    const QPointF corner1 = view.ToPixel(region->west, region->north);
    const QPointF corner2 = view.ToPixel(region->east, region->south);
    // Edges in the wrong order give a negative width or height, which normalized turns into a
    // proper rectangle.
    const QRectF box = QRectF(corner1, corner2).normalized();
    const bool wrongWay = region->NorthSouthOfSouth() || region->WestEastOfEast();
    const QColor colour(wrongWay ? WrongWayColour : RegionColour);
    QColor fill = colour;
    fill.setAlpha(30);
    painter.fillRect(box, fill);
    // The hatching marks a region with swapped edges by pattern as well as by colour.
    if (wrongWay)
        painter.fillRect(box, QBrush(colour, Qt::BDiagPattern));
    painter.setPen(QPen(colour, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}
