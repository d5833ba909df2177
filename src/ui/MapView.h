// Where the region map looks: an equirectangular projection with the region's middle latitude as
// its standard parallel, a centre and a scale, for a view of a given size in pixels.
#pragma once

#include "RegionBounds.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

class MapView {
public:
    // The whole world.
    explicit MapView(QSizeF size = {360.0, 180.0});
    // The region's box with a margin around it, however the edges are ordered.
    static MapView Fitted(const RegionBounds& region, QSizeF size);

    QSizeF Size() const { return size; }
    // Keeps the centre and the scale.
    void SetSize(QSizeF pixels) { size = pixels; }
    // Pixels per degree of latitude; a degree of longitude is that times ParallelCos().
    double Scale() const { return scale; }
    double ParallelCos() const { return parallelCos; }

    // From (longitude, latitude) to pixels, and back.
    QTransform Transform() const;
    QPointF ToPixel(double longitude, double latitude) const;
    QPointF ToDegrees(QPointF pixel) const;
    // The longitudes and latitudes in view: x and width are longitude, y and height latitude.
    QRectF Visible() const;

    // Larger than 1 zooms in; the point under `anchor` stays where it is. The scale stays between
    // the whole world and about a metre a pixel.
    void Zoom(double factor, QPointF anchor);
    void Zoom(double factor) { Zoom(factor, {size.width() / 2.0, size.height() / 2.0}); }

private:
    double MinScale() const;
    void KeepPolesAtTheEdges();

    QSizeF size;
    double centreLongitude = 0.0;
    double centreLatitude = 0.0;
    double scale = 1.0;
    double parallelCos = 1.0;
};
