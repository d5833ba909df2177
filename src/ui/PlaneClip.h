// Cutting polygons and lines to a rectangle before they are drawn: a coast drawn whole at a
// street's scale would reach millions of pixels beyond the window, more than the rasteriser takes.
#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>

// The part of a closed ring inside `clip`, as one ring that may run along the rectangle's edges;
// empty when nothing of it is inside.
QPolygonF ClipRing(const QPolygonF& ring, const QRectF& clip);
// The pieces of an open line inside `clip`.
QList<QPolygonF> ClipLine(const QPolygonF& line, const QRectF& clip);
