// The application's font at another size for a test, put back however the test ends.
#pragma once

#include <QApplication>
#include <QFont>

class FontScope {
public:
    // 0 points keeps the font as it is.
    explicit FontScope(int points) : previous(QApplication::font()) {
        if (points == 0)
            return;
        QFont larger = previous;
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    ~FontScope() { QApplication::setFont(previous); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    QFont previous;
};
