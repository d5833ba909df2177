// The yardsticks of the start-up figures: a Qt program that shows an empty main window, or with
// --text one with a menu bar and a label, and reports it shown in the same way as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

#include "ShownReport.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        window.menuBar()->addMenu(QStringLiteral("Lokalizator"));
        window.setCentralWidget(new QLabel(QStringLiteral("Nuvar - Konfigurator"), &window));
    }
    window.show();
    platform::ReportShownWhenAsked(window);
    return QApplication::exec();
}
