// The allowed region drawn on the world: land, country borders, a labelled grid of degrees and
// the region's rectangle, or a hatched red band when its edges are the wrong way round. The wheel
// and the + and - keys zoom.
#pragma once

#include "MapView.h"
#include "RegionBounds.h"

#include <QColor>
#include <QWidget>
#include <optional>

class RegionMap : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb SeaColour = qRgb(0xc6, 0xdf, 0xf2);
    static constexpr QRgb LandColour = qRgb(0xee, 0xe8, 0xd2);
    static constexpr QRgb RegionColour = qRgb(0x1d, 0x4e, 0xd8);
    static constexpr QRgb WrongWayColour = qRgb(0xd0, 0x10, 0x10);

    explicit RegionMap(QWidget* parent = nullptr);

    // Draws `region` and zooms to it with a margin.
    void ShowRegion(const RegionBounds& region);
    const MapView& View() const { return view; }
    // Each step of the keys and of the wheel zooms by this factor.
    static constexpr double ZoomStep = 1.25;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PaintWorld(QPainter& painter) const;
    void PaintGrid(QPainter& painter) const;
    void PaintRegion(QPainter& painter) const;
    void Zoom(double factor, QPointF anchor);

    MapView view;
    std::optional<RegionBounds> region;
    // Until the user zooms, a new size fits the region again.
    bool fitted = true;
};
