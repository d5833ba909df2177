// The progress bar as the manager steps it: clamped to its range.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <climits>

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
