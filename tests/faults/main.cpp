// Runs the fault suite with real widgets; the event loop hands the worker's calls over.
#include "PortMap.h"
#include "QtSynchronize.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallQtSynchronize();
    PortMap::Instance().SetDetectionSource({});
    return RUN_ALL_TESTS();
}
