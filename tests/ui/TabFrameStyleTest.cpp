// The page control's frame drawn in bands: the same pixels as the style it stands in front of, for
// frames of every height around the band size, placed anywhere, and under a clip of the caller's.
#include "TabFrameStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionTabWidgetFrame>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
struct FrameCase {
    const char* style;
    QRect frame;
    QRect clip; // empty: the caller sets none
};

const std::vector<FrameCase> frames = {
    {"Fusion", QRect(0, 0, 376, 230), {}},
    {"Fusion", QRect(3, 5, 120, 1), {}},
    {"Fusion", QRect(0, 0, 50, 15), {}},
    {"Fusion", QRect(0, 0, 50, 16), {}},
    {"Fusion", QRect(0, 0, 50, 17), {}},
    {"Fusion", QRect(7, 9, 200, 255), {}},
    {"Fusion", QRect(0, 0, 376, 230), QRect(10, 40, 300, 100)},
    {"Fusion", QRect(0, 0, 376, 230), QRect(0, 220, 376, 30)},
    {"Windows", QRect(2, 2, 300, 199), {}},
    {"Windows", QRect(2, 2, 300, 199), QRect(0, 100, 100, 100)},
};

QImage Blank(const FrameCase& c) {
    QImage image(c.frame.right() + 12, c.frame.bottom() + 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xd4, 0xd0, 0xc8));
    return image;
}

QImage Paint(const QStyle& style, const FrameCase& c) {
    QImage image = Blank(c);
    QStyleOptionTabWidgetFrame option;
    option.rect = c.frame;
    option.palette = style.standardPalette();
    option.state = QStyle::State_Enabled;
    option.shape = QTabBar::RoundedNorth;
    QPainter painter(&image);
    if (!c.clip.isEmpty())
        painter.setClipRect(c.clip);
    style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, nullptr);
    return image;
}
} // namespace

TEST(TabFrameStyleTest, FrameHasTheBaseStylesPixels) {
    for (const FrameCase& c : frames) {
        SCOPED_TRACE(testing::Message() << c.style << " frame " << c.frame.x() << ',' << c.frame.y()
                                        << ' ' << c.frame.width() << 'x' << c.frame.height()
                                        << (c.clip.isEmpty() ? " unclipped" : " clipped"));
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QString::fromLatin1(c.style)));
        ASSERT_NE(base, nullptr);
        const TabFrameStyle banded(QStyleFactory::create(QString::fromLatin1(c.style)));
        const QImage expected = Paint(*base, c);
        const QImage painted = Paint(banded, c);
        // A frame that drew nothing would match a frame that drew nothing.
        ASSERT_NE(expected, Blank(c));
        EXPECT_EQ(painted, expected);
    }
}
