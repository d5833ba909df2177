/*
 * Cuts shapes to a rectangle by two routes. A ring passes the four sides in turn, each pass
 * working on what the one before it left, so it stays a single closed ring. A line is cut segment
 * by segment, and the parts that touch end to end are joined until a gap starts a new piece.
 * Points lying exactly on an edge count as inside in both.
 */
#include "PlaneClip.h"

#include <array>
#include <functional>
#include <optional>

namespace {
// One side of the rectangle: whether a point is on its inner side, and where a segment crosses it.
struct Side {
    std::function<bool(QPointF)> inside;
    std::function<QPointF(QPointF, QPointF)> crossing;
};

// Needs a and b on different sides of x, which also keeps the divisor from being zero. From (0, 0)
// to (10, 20) with x = 5 the result is (5, 10).
QPointF AtX(QPointF a, QPointF b, double x) {
    return {x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())};
}

QPointF AtY(QPointF a, QPointF b, double y) {
    return {a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y};
}

std::array<Side, 4> Sides(const QRectF& clip) {
    const double left = clip.left(), right = clip.right(), top = clip.top(), bottom = clip.bottom();
    return {{{[=](QPointF p) { return p.x() >= left; },
              [=](QPointF a, QPointF b) { return AtX(a, b, left); }},
             {[=](QPointF p) { return p.x() <= right; },
              [=](QPointF a, QPointF b) { return AtX(a, b, right); }},
             {[=](QPointF p) { return p.y() >= top; },
              [=](QPointF a, QPointF b) { return AtY(a, b, top); }},
             {[=](QPointF p) { return p.y() <= bottom; },
              [=](QPointF a, QPointF b) { return AtY(a, b, bottom); }}}};
}

// One pass of Sutherland and Hodgman's polygon clipping.
QPolygonF ClipRingToSide(const QPolygonF& ring, const Side& side) {
    QPolygonF kept;
    kept.reserve(ring.size() + 4);
    for (qsizetype i = 0; i < ring.size(); ++i) {
        // The first point's predecessor is the last one, which closes the ring without a repeated
        // point.
        const QPointF from = ring[i == 0 ? ring.size() - 1 : i - 1];
        const QPointF to = ring[i];
        const bool fromIn = side.inside(from);
        const bool toIn = side.inside(to);
        // The crossing goes in before the end point, so an entering edge adds both in drawing
        // order and a leaving edge adds the crossing alone.
        if (fromIn != toIn)
            kept << side.crossing(from, to);
        if (toIn)
            kept << to;
    }
    return kept;
}

// Liang and Barsky: the part of segment a-b inside the rectangle, if any.
std::optional<std::pair<QPointF, QPointF>> ClipSegment(QPointF a, QPointF b, const QRectF& clip) {
    const QPointF d = b - a;
    double enter = 0.0, leave = 1.0;
    // The point a + d * t is within a side while p * t <= q. With a.x = -10, b.x = 10 and left =
    // 0, p is -20 and q is -10, so the segment enters at t = 0.5.
    const std::array<std::pair<double, double>, 4> limits = {{{-d.x(), a.x() - clip.left()},
                                                              {d.x(), clip.right() - a.x()},
                                                              {-d.y(), a.y() - clip.top()},
                                                              {d.y(), clip.bottom() - a.y()}}};
    for (const auto& [p, q] : limits) {
        // The segment runs parallel to this side: it is either wholly outside it or not limited by
        // it, and dividing by p must be avoided.
        if (p == 0.0) {
            if (q < 0.0)
                return std::nullopt;
            continue;
        }
        const double t = q / p;
        if (p < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return std::nullopt;
    }
    return std::pair{a + d * enter, a + d * leave};
}
} // namespace

QPolygonF ClipRing(const QPolygonF& ring, const QRectF& clip) {
    if (clip.contains(ring.boundingRect()))
        return ring;
    QPolygonF kept = ring;
    for (const Side& side : Sides(clip)) {
        kept = ClipRingToSide(kept, side);
        if (kept.isEmpty())
            break;
    }
    return kept;
}

QList<QPolygonF> ClipLine(const QPolygonF& line, const QRectF& clip) {
    QList<QPolygonF> pieces;
    QPolygonF piece;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const auto part = ClipSegment(line[i - 1], line[i], clip);
        if (!part) {
            if (piece.size() > 1)
                pieces << piece;
            piece.clear();
            continue;
        }
        // QPointF compares with a tolerance, so the rounding in a + d * leave does not split a
        // line at a vertex in view.
        if (piece.isEmpty() || piece.last() != part->first) {
            if (piece.size() > 1)
                pieces << piece;
            piece = {part->first};
        }
        piece << part->second;
    }
    if (piece.size() > 1)
        pieces << piece;
    return pieces;
}
