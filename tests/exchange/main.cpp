// The exchange suite runs real widgets, so it needs an application object and the hand-over
// wake-up on its event loop before any test starts.
#include <gtest/gtest.h>

#include <QApplication>

#include "QtSynchronize.h"

int main(int argc, char** argv) {
    // Listing the tests at build time happens without a display as well.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    platform::InstallQtSynchronize();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
