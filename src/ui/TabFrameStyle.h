// The application's style for the page control: the same pictures, with the frame painted so that
// the first paint of the window starts no painting threads.
#pragma once

#include <QProxyStyle>

class TabFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Takes `base` over; null means the desktop style.
    explicit TabFrameStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
