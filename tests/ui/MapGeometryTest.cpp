// The region map's arithmetic: the projection and its zoom, the region's size in kilometres, the
// cutting of outlines to the view, and the built-in world map's decoding.
#include "MapView.h"
#include "PlaneClip.h"
#include "RegionBounds.h"
#include "WorldOutlines.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {
double Area(const QPolygonF& ring) {
    double twice = 0.0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF a = ring[i], b = ring[(i + 1) % ring.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2.0;
}

QByteArray BuiltInData() {
    QFile file(QStringLiteral(":/map/world-50m.bin"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}
} // namespace

TEST(MapViewTest, RegionIsCentredWithAMarginOnTheLongerSide) {
    // 2° of latitude by 4° of longitude at 60° N: the longitude side is 2° on the map, as long as
    // the latitude side, and the square view has the margin on both.
    const RegionBounds region{61.0, 59.0, 10.0, 14.0};
    const MapView view = MapView::Fitted(region, {300.0, 300.0});
    EXPECT_NEAR(view.ParallelCos(), 0.5, 1e-12);
    const QPointF centre = view.ToPixel(12.0, 60.0);
    EXPECT_NEAR(centre.x(), 150.0, 1e-9);
    EXPECT_NEAR(centre.y(), 150.0, 1e-9);
    const QPointF northWest = view.ToPixel(10.0, 61.0);
    const QPointF southEast = view.ToPixel(14.0, 59.0);
    // A quarter of the extent on each side: the region takes two thirds of the view.
    EXPECT_NEAR(northWest.x(), 50.0, 1e-9);
    EXPECT_NEAR(northWest.y(), 50.0, 1e-9);
    EXPECT_NEAR(southEast.x(), 250.0, 1e-9);
    EXPECT_NEAR(southEast.y(), 250.0, 1e-9);
    const QPointF back = view.ToDegrees({50.0, 250.0});
    EXPECT_NEAR(back.x(), 10.0, 1e-9);
    EXPECT_NEAR(back.y(), 59.0, 1e-9);
}

TEST(MapViewTest, EdgesInEitherOrderGiveTheSameView) {
    const QSizeF size(400.0, 300.0);
    const MapView right = MapView::Fitted({52.0, 50.0, 16.0, 20.0}, size);
    const MapView wrongWay = MapView::Fitted({50.0, 52.0, 20.0, 16.0}, size);
    EXPECT_EQ(right.Transform(), wrongWay.Transform());
}

TEST(MapViewTest, ZoomKeepsTheAnchorAndStopsAtTheWholeWorld) {
    MapView view = MapView::Fitted({52.0, 50.0, 16.0, 20.0}, {400.0, 300.0});
    const double fitted = view.Scale();
    const QPointF anchor(100.0, 80.0);
    const QPointF under = view.ToDegrees(anchor);
    view.Zoom(2.0, anchor);
    EXPECT_DOUBLE_EQ(view.Scale(), 2.0 * fitted);
    const QPointF after = view.ToPixel(under.x(), under.y());
    EXPECT_NEAR(after.x(), anchor.x(), 1e-9);
    EXPECT_NEAR(after.y(), anchor.y(), 1e-9);
    for (int i = 0; i < 40; ++i)
        view.Zoom(0.5);
    // The whole world's height fits, or the whole turn of longitude does.
    EXPECT_LE(view.Visible().height(), 180.0 + 1e-9);
    EXPECT_TRUE(std::abs(view.Visible().height() - 180.0) < 1e-9 ||
                std::abs(view.Visible().width() - 360.0) < 1e-9);
}

TEST(MapViewTest, ViewWithoutASizeStillProjects) {
    MapView view = MapView::Fitted({52.0, 50.0, 16.0, 20.0}, {0.0, 0.0});
    EXPECT_GT(view.Scale(), 0.0);
    view.Zoom(2.0);
    const QPointF back = view.ToDegrees(view.ToPixel(18.0, 51.0));
    EXPECT_NEAR(back.x(), 18.0, 1e-9);
    EXPECT_NEAR(back.y(), 51.0, 1e-9);
}

TEST(RegionBoundsTest, SizeOnTheGround) {
    const struct {
        RegionBounds region;
        double northSouth;
        double eastWest;
    } cases[] = {
        {{1.0, 0.0, 0.0, 1.0}, 111.2, 111.2 * std::cos(0.5 * M_PI / 180.0)},
        // The middle latitude is 60°, where a degree of longitude is half as long.
        {{61.0, 59.0, -2.0, 2.0}, 2 * 111.2, 4 * 111.2 * 0.5},
        // Edges the wrong way round: the distance between them.
        {{59.0, 61.0, 2.0, -2.0}, 2 * 111.2, 4 * 111.2 * 0.5},
        {{-10.0, -10.0, 5.0, 5.0}, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.region.NorthSouthKm(), c.northSouth, 1e-9);
        EXPECT_NEAR(c.region.EastWestKm(), c.eastWest, 1e-9);
    }
}

TEST(PlaneClipTest, RingIsCutToTheRectangle) {
    const QRectF clip(0.0, 0.0, 10.0, 10.0);
    // Half in, half out, and a ring that goes around the whole rectangle.
    const QPolygonF half({{-5.0, 2.0}, {5.0, 2.0}, {5.0, 8.0}, {-5.0, 8.0}});
    EXPECT_DOUBLE_EQ(Area(ClipRing(half, clip)), 30.0);
    const QPolygonF around({{-5.0, -5.0}, {15.0, -5.0}, {15.0, 15.0}, {-5.0, 15.0}});
    EXPECT_DOUBLE_EQ(Area(ClipRing(around, clip)), 100.0);
    EXPECT_TRUE(ClipRing(QPolygonF(QList<QPointF>{{20.0, 20.0}, {30.0, 20.0}, {30.0, 30.0}}), clip)
                    .isEmpty());
    const QPolygonF inside({{1.0, 1.0}, {2.0, 1.0}, {2.0, 2.0}});
    EXPECT_EQ(ClipRing(inside, clip), inside);
}

TEST(PlaneClipTest, LineIsCutIntoThePiecesInside) {
    const QRectF clip(0.0, 0.0, 10.0, 10.0);
    // In, out across the right edge, back in, and out through the bottom.
    const QPolygonF line({{5.0, 5.0}, {15.0, 5.0}, {15.0, 7.0}, {5.0, 7.0}, {5.0, 20.0}});
    const QList<QPolygonF> pieces = ClipLine(line, clip);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0], QPolygonF(QList<QPointF>{{5.0, 5.0}, {10.0, 5.0}}));
    EXPECT_EQ(pieces[1], QPolygonF(QList<QPointF>{{10.0, 7.0}, {5.0, 7.0}, {5.0, 10.0}}));
    EXPECT_TRUE(ClipLine(QPolygonF(QList<QPointF>{{20.0, 0.0}, {20.0, 10.0}}), clip).isEmpty());
}

TEST(WorldOutlinesTest, BuiltInMapHoldsTheWorld) {
    const WorldOutlines& world = WorldOutlines::BuiltIn();
    ASSERT_GT(world.Land().size(), 1000);
    ASSERT_GT(world.Borders().size(), 300);
    QRectF all;
    for (const WorldOutlines::Outline& ring : world.Land()) {
        EXPECT_GE(ring.points.size(), 3);
        all = all.united(ring.bounds);
    }
    // Antarctica closed along the south pole; Chukotka goes on east of the 180th meridian.
    EXPECT_NEAR(all.top(), -90.0, 0.01);
    EXPECT_GT(all.right(), 180.0);
    EXPECT_GE(all.left(), -181.5);
    EXPECT_LE(all.bottom(), 90.01);
}

TEST(WorldOutlinesTest, DamagedDataIsRefusedAndChangesNothing) {
    const QByteArray data = BuiltInData();
    WorldOutlines outlines;
    ASSERT_TRUE(outlines.Decode(data));
    const qsizetype rings = outlines.Land().size();
    QByteArray otherFormat = data;
    otherFormat[4] = 2;
    QByteArray huge = data.left(37);
    huge.append("\xff\xff\xff\xff\x0f", 5); // four thousand million rings in a few bytes
    for (const QByteArray& damaged : {data.left(data.size() - 1), data + QByteArray(1, '\0'),
                                      otherFormat, data.left(20), huge, QByteArray()}) {
        EXPECT_FALSE(outlines.Decode(damaged));
        EXPECT_EQ(outlines.Land().size(), rings);
    }
}
