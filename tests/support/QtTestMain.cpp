// The main of every suite that runs real widgets: an application object, the hand-over wake-up
// on its event loop, and no detection of the machine's own serial ports.
#include "PortMap.h"
#include "QtSynchronize.h"
#include "QtTranslation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Listing the tests at build time happens without a display as well.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Exit closes the main window in some tests; the suite must go on after that.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallQtSynchronize();
    // The program reads Qt's own texts in Polish, and the suites check them.
    if (!platform::InstallQtPolishTexts())
        qWarning("Qt's Polish translation (qtbase_pl.qm) is not installed");
    PortMap::Instance().SetDetectionSource({});
    return RUN_ALL_TESTS();
}
