// The yardsticks of the start-up figures: a Qt program that shows an empty main window, or with
// --text one with a menu bar and a label that loads Qt's Polish translation as the program does.
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QTranslator>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QTranslator translator;
    if (text && translator.load(QStringLiteral("qtbase_pl"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    QMainWindow window;
    if (text) {
        window.menuBar()->addMenu(QStringLiteral("Lokalizator"));
        window.setCentralWidget(new QLabel(QStringLiteral("Nuvar - Konfigurator"), &window));
    }
    window.show();
    return QApplication::exec();
}
