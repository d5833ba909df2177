// The progress bar as the manager steps it: clamped to its range, painted by the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <climits>

#include "CProgressBarAdapter.h"

namespace {
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class ShownBar : public testing::Test {
protected:
    ShownBar() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        window.resize(300, 60);
        window.show();
        QCoreApplication::processEvents();
        bar->installEventFilter(&counter);
    }

    QWidget window;
    QProgressBar* bar = new QProgressBar(&window);
    CProgressBarAdapter adapter{bar};
    PaintCounter counter;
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

TEST_F(ShownBar, AStepIsPaintedByTheEventLoopNotWhileTheWorkerWaits) {
    bar->setValue(0);
    QCoreApplication::processEvents();
    counter.paints = 0;
    adapter.StepBy(50);
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(counter.paints, 0) << "the bar painted itself inside the step";
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1) << "the step was never painted";
    EXPECT_TRUE(bar->updatesEnabled());
}

TEST_F(ShownBar, ABarWhoseUpdatesAreHeldBackKeepsThemHeldBack) {
    bar->setValue(0);
    bar->setUpdatesEnabled(false);
    adapter.StepBy(30);
    EXPECT_EQ(bar->value(), 30);
    EXPECT_FALSE(bar->updatesEnabled());
    window.setUpdatesEnabled(false);
    bar->setUpdatesEnabled(true); // follows the window's state, which holds updates back
    adapter.StepBy(30);
    EXPECT_EQ(bar->value(), 60);
    window.setUpdatesEnabled(true);
    EXPECT_TRUE(bar->updatesEnabled()) << "the step left the bar's updates off for good";
}
