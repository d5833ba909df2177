// The progress bar as the manager steps it: clamped to its range, and shown after the step rather
// than inside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <climits>
#include <vector>

#include "exchange/CProgressBarAdapter.h"
#include "platform/qt/QtSynchronize.h"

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

class ShownBar : public testing::Test {
protected:
    ShownBar() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        window.resize(300, 60);
        window.show();
        bar->setValue(0);
        QCoreApplication::processEvents();
    }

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
    for (const auto& step : steps) {
        adapter.StepBy(step.amount);
        adapter.Flush();
        EXPECT_EQ(bar->value(), step.expected) << "after a step of " << step.amount;
    }
    // Steps taken before the bar shows them add up, and are clamped as they come.
    adapter.StepBy(INT_MAX);
    adapter.StepBy(-30);
    adapter.Flush();
    EXPECT_EQ(bar->value(), 70);
}

// The worker waits inside the step: nothing of the bar changes or paints there; the event loop
// shows the last value of the steps taken meanwhile, once.
TEST_F(ShownBar, AStepIsShownAfterwardsNotInsideIt) {
    PaintLog paints(bar);
    int changes = 0;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int) { ++changes; });
    adapter.StepBy(50);
    adapter.StepBy(20);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(paints.values.empty()) << "painted inside a step";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 70; }));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.values.empty(); }));
    ASSERT_FALSE(paints.values.empty());
    EXPECT_EQ(paints.values.back(), 70);

    // Afterwards the window paints as it always does.
    paints.values.clear();
    bar->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !paints.values.empty(); }));
}

// Closing the dialog shows what is still waiting; with nothing waiting the bar keeps what it was
// set to since, as the dialog's own reset to 0 at its show.
TEST_F(ShownBar, FlushShowsAWaitingStepAndNothingOlder) {
    adapter.StepBy(30);
    adapter.Flush();
    EXPECT_EQ(bar->value(), 30);
    bar->setValue(0);
    adapter.Flush();
    EXPECT_EQ(bar->value(), 0);
    QTest::qWait(3 * platform::ShownAfterHandOverMs);
    EXPECT_EQ(bar->value(), 0) << "a step already shown came back";
    adapter.StepBy(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 5; }));
}
