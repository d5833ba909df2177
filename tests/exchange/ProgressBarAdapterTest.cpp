// The progress bar as the manager steps it: clamped to its range, and painted after the step
// rather than inside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <climits>
#include <vector>

#include "CProgressBarAdapter.h"

namespace {
class ShownBar : public testing::Test {
protected:
    ShownBar() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        window.resize(300, 60);
        window.show();
        QCoreApplication::processEvents();
    }

    // What the window shows on the screen.
    QImage Shown() { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
    QProgressBar* bar = new QProgressBar(&window);
    CProgressBarAdapter adapter{bar};
};
} // namespace

TEST_F(ShownBar, StepsStayWithinTheRange) {
    const struct {
        int amount;
        int expected;
    } steps[] = {{40, 40}, {27, 67}, {100, 100}, {0, 100}, {-30, 70}, {INT_MIN, 0}, {INT_MAX, 100}};
    bar->setValue(0);
    for (const auto& step : steps) {
        adapter.StepBy(step.amount);
        EXPECT_EQ(bar->value(), step.expected) << "after a step of " << step.amount;
    }
}

namespace {
// The bar's value at each of its paints.
class PaintLog : public QObject {
public:
    explicit PaintLog(QProgressBar* bar) : bar(bar) { bar->installEventFilter(this); }
    std::vector<int> values;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            values.push_back(bar->value());
        return false;
    }

private:
    QProgressBar* bar;
};
} // namespace

// The worker waits inside the step: the value is there at once, the paint comes afterwards from
// the event loop, with the last value of the steps taken meanwhile.
TEST_F(ShownBar, AStepIsPaintedAfterwardsNotInsideIt) {
    bar->setValue(0);
    QCoreApplication::processEvents();
    PaintLog paints(bar);
    adapter.StepBy(50);
    adapter.StepBy(20);
    EXPECT_EQ(bar->value(), 70);
    EXPECT_TRUE(paints.values.empty()) << "painted inside a step";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.values.empty(); }));
    ASSERT_FALSE(paints.values.empty());
    EXPECT_EQ(paints.values.back(), 70);

    // Until the paint the window keeps what it showed: never the bar blanked out.
    const QImage before = Shown();
    adapter.StepBy(10);
    window.repaint();
    EXPECT_EQ(Shown(), before);
    paints.values.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.values.empty(); }));
    EXPECT_NE(Shown(), before);
    ASSERT_FALSE(paints.values.empty());
    EXPECT_EQ(paints.values.back(), 80);

    // Afterwards the window paints as it always does.
    paints.values.clear();
    bar->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.values.empty(); }));
}
