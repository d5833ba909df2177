// The main of every suite that runs real widgets: the suites' environment, an application object,
// the hand-over wake-up on its event loop, and no detection of the machine's own serial ports.
#include "link/PortMap.h"
#include "platform/qt/QtSynchronize.h"
#include "platform/qt/QtTranslation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Set before anything reads them, and inherited by the programs a test starts: windows shown
    // offscreen, also while ctest lists the tests at build time, and detection off.
    // NUVAR_TEST_QPA_PLATFORM=xcb shows them on an X server instead (where a test needs a real
    // window system's focus handling).
    const QByteArray platform = qgetenv("NUVAR_TEST_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("NUVAR_PORT_DETECTION", "off");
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
