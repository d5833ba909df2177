// The program: the application, the main window with its device manager, the number dialog, and
// the message loop; whatever escapes is shown in a box and the program still ends with 0.
#include "TerminationSignals.h"
#include "platform/DecimalSeparator.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSynchronize.h"
#include "platform/qt/QtTranslation.h"
#include "ui/FormAddNumber.h"
#include "ui/FormMain.h"

#include <QApplication>
#include <exception>
#include <memory>
#include <string>

namespace {
// Only the application name: a display name would be appended to every window caption by some
// window systems, and the main window's caption must stay as it is.
const char* const applicationTitle = "Kalvor";

void ShowException(const std::string& message) {
    platform::ShowBox(message, applicationTitle, platform::BoxOk | platform::BoxIconError);
}

void Run(QApplication& application) {
    QApplication::setApplicationName(QString::fromLatin1(applicationTitle));
    // The installed menu entry, by which a Wayland desktop finds the window's icon.
    QApplication::setDesktopFileName(QStringLiteral("nuvar-konfigurator"));
    // Qt's own texts (an edit's context menu, a box's buttons) in Polish like the program's.
    platform::InstallQtPolishTexts();
    platform::InitDecimalSeparatorFromSystem();
    platform::InstallQtMessageBox();
    platform::InstallQtSynchronize();
    auto mainWindow = std::make_unique<TFMain>();
    FMain = mainWindow.get();
    // Parented to the main window, so it must go before the window does.
    auto addNumber = std::make_unique<TFAddNumber>(mainWindow.get());
    FAddNumber = addNumber.get();
    mainWindow->show();
    const TerminationSignals stopRequests;
    application.exec();
    FAddNumber = nullptr;
    addNumber.reset();
    FMain = nullptr;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    try {
        Run(application);
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException({});
    }
    return 0;
}
