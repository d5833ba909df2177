// The yardsticks of the start-up figures: a Qt program that shows an empty main window, or with
// --pages one with a menu bar and a page control that holds one of each kind of control the
// program's pages hold, loading Qt's Polish translation through the program's own loader.
#include "platform/qt/QtTranslation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstring>

namespace {
QWidget* Pages(QWidget* owner) {
    auto* central = new QWidget(owner);
    auto* layout = new QVBoxLayout(central);
    auto* pages = new QTabWidget(central);
    layout->addWidget(pages);
    auto* log = new QPlainTextEdit;
    log->setReadOnly(true);
    pages->addTab(log, QStringLiteral("Log"));
    auto* numbers = new QWidget;
    auto* grid = new QGridLayout(numbers);
    grid->addWidget(new QLabel(QStringLiteral("Wysyłane powiadomienia:")), 0, 0);
    grid->addWidget(new QCheckBox(QStringLiteral("wyjście poza region")), 1, 0);
    auto* list = new QTreeWidget;
    list->setHeaderHidden(true);
    new QTreeWidgetItem(list, QStringList{QStringLiteral("48600100200")});
    grid->addWidget(list, 1, 1);
    grid->addWidget(new QToolButton, 2, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 2);
    grid->addWidget(new QLineEdit(QStringLiteral("300")), 4, 0);
    pages->addTab(numbers, QStringLiteral("Numery autoryzowane i powiadomienia"));
    auto* region = new QWidget;
    auto* rows = new QGridLayout(region);
    rows->addWidget(new QLabel(QStringLiteral("Północna granica")), 0, 0);
    rows->addWidget(new QLineEdit(QStringLiteral("52")), 0, 1);
    auto* direction = new QComboBox;
    direction->addItems({QStringLiteral("Północ"), QStringLiteral("Południe")});
    rows->addWidget(direction, 0, 2);
    pages->addTab(region, QStringLiteral("Dozwolony region"));
    pages->setCurrentIndex(1);
    layout->addWidget(new QPushButton(QStringLiteral("Zapisz ustawienia")));
    return central;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool pages = argc > 1 && std::strcmp(argv[1], "--pages") == 0;
    if (pages)
        platform::InstallQtPolishTexts();
    QMainWindow window;
    if (pages) {
        window.menuBar()->addMenu(QStringLiteral("Lokalizator"));
        window.menuBar()->addMenu(QStringLiteral("Ustawienia"));
        window.setCentralWidget(Pages(&window));
    }
    window.show();
    return QApplication::exec();
}
