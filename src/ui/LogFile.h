// Saving the log page to a text file, from the menu and from the page's own context menu.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPoint;
class TFMain;

class LogFile {
public:
    explicit LogFile(TFMain& window) : window(window) {}

    // Asks for a file and saves the log as the page shows it.
    void Save();

    // The page's text as the file holds it: UTF-8, every line ended as the platform's editors
    // expect.
    static QByteArray Bytes(const QString& shown);
    // Gives `log` Qt's own context menu with `save` at its end.
    static void AddToContextMenu(QPlainTextEdit* log, QAction* save);
    static std::unique_ptr<QMenu> ContextMenu(QPlainTextEdit* log, const QPoint& at, QAction* save);

private:
    TFMain& window;
};
