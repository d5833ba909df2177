#include "MapView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Room around the region on each side, as a part of its extent.
constexpr double marginPart = 0.25;
// A region smaller than this (in degrees) is shown with the country around it.
constexpr double smallestExtent = 0.05;
// The standard parallel goes no nearer the poles than this: beyond it a degree of longitude
// would shrink to nothing.
constexpr double farthestParallel = 75.0;
// About a metre a pixel.
constexpr double maxScale = 100000.0;

double Cos(double degrees) {
    return std::cos(degrees * std::numbers::pi / 180.0);
}
} // namespace

MapView::MapView(QSizeF pixels) : size(pixels) {
    scale = MinScale();
}

MapView MapView::Fitted(const RegionBounds& region, QSizeF pixels) {
    MapView view(pixels);
    const double top = std::max(region.north, region.south);
    const double bottom = std::min(region.north, region.south);
    const double right = std::max(region.west, region.east);
    const double left = std::min(region.west, region.east);
    view.centreLatitude = (top + bottom) / 2.0;
    view.centreLongitude = (left + right) / 2.0;
    view.parallelCos = Cos(std::clamp(view.centreLatitude, -farthestParallel, farthestParallel));
    const double grow = 1.0 + 2.0 * marginPart;
    const double height = std::max(top - bottom, smallestExtent) * grow;
    const double width = std::max(right - left, smallestExtent) * grow * view.parallelCos;
    view.scale = std::clamp(std::min(pixels.width() / width, pixels.height() / height),
                            view.MinScale(), maxScale);
    view.KeepPolesAtTheEdges();
    return view;
}

// A view not laid out yet has no size; it gets a scale all the same, which its first size replaces.
double MapView::MinScale() const {
    const double whole = std::min(size.width() / (360.0 * parallelCos), size.height() / 180.0);
    return whole > 0.0 ? whole : 1.0;
}

QTransform MapView::Transform() const {
    const double across = scale * parallelCos;
    return {across,
            0.0,
            0.0,
            -scale,
            size.width() / 2.0 - centreLongitude * across,
            size.height() / 2.0 + centreLatitude * scale};
}

QPointF MapView::ToPixel(double longitude, double latitude) const {
    return Transform().map(QPointF(longitude, latitude));
}

QPointF MapView::ToDegrees(QPointF pixel) const {
    return Transform().inverted().map(pixel);
}

QRectF MapView::Visible() const {
    const double halfWidth = size.width() / 2.0 / (scale * parallelCos);
    const double halfHeight = size.height() / 2.0 / scale;
    return {centreLongitude - halfWidth, centreLatitude - halfHeight, 2.0 * halfWidth,
            2.0 * halfHeight};
}

void MapView::Zoom(double factor, QPointF anchor) {
    const QPointF fixed = ToDegrees(anchor);
    scale = std::clamp(scale * factor, MinScale(), maxScale);
    // Move the centre so that `fixed` projects to `anchor` again.
    centreLongitude = fixed.x() - (anchor.x() - size.width() / 2.0) / (scale * parallelCos);
    centreLatitude = fixed.y() + (anchor.y() - size.height() / 2.0) / scale;
    KeepPolesAtTheEdges();
}

// Nothing beyond the poles shows while the world is taller than the view.
void MapView::KeepPolesAtTheEdges() {
    const double halfHeight = size.height() / 2.0 / scale;
    centreLatitude =
        halfHeight >= 90.0 ? 0.0 : std::clamp(centreLatitude, halfHeight - 90.0, 90.0 - halfHeight);
}
