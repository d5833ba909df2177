/*
 * Writes the log page's text to a file the user picks and offers the same action in the page's
 * context menu. Save takes the text, has Bytes convert it, then asks for a path and reports a
 * failed write.
 */
#include "LogFile.h"

#include "FileChooser.h"
#include "TextFile.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "ui/FormMain.h"
#include "ui_LogPage.h"

#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>

void LogFile::Save() {
    // The page holds the log as shown: the passwords were masked before any line reached it.
    const QByteArray bytes = Bytes(window.LogPage().Memo1->toPlainText());
    FileRequest request;
    request.caption = QString::fromUtf8("Zapisz log do pliku");
    request.filter = QString::fromUtf8("Pliki tekstowe (*.txt)");
    request.suffix = QStringLiteral("txt");
    request.suggestedName = QStringLiteral("nuvar-log.txt");
    const QString path = FileChooser::Choose(&window, request);
    // No path means no file was chosen, so nothing is written or reported.
    if (path.isEmpty())
        return;
    QString why;
    if (!text_file::Save(path, bytes, why))
        platform::ShowMessage(QString::fromUtf8("Nie udało się zapisać logu do pliku „%1”.\n%2")
                                  .arg(QDir::toNativeSeparators(path), why),
                              window.windowTitle(), platform::BoxOk | platform::BoxIconError);
}

QByteArray LogFile::Bytes(const QString& shown) {
    if (shown.isEmpty())
        return {};
    QString text = shown;
    text.replace(u'\n', QLatin1String(text_file::LineEnd));
    // The last line gets an end too: "a\nb" becomes a, LineEnd, b, LineEnd. An empty page returned
    // above, giving no bytes.
    return (text + QLatin1String(text_file::LineEnd)).toUtf8();
}

void LogFile::AddToContextMenu(QPlainTextEdit* log, QAction* save) {
    log->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(log, &QWidget::customContextMenuRequested, log, [log, save](QPoint at) {
        ContextMenu(log, at, save)->exec(log->viewport()->mapToGlobal(at));
    });
}

std::unique_ptr<QMenu> LogFile::ContextMenu(QPlainTextEdit* log, const QPoint& at, QAction* save) {
    std::unique_ptr<QMenu> menu(log->createStandardContextMenu(at));
    menu->addSeparator();
    // The menu does not own save, so the action outlives each menu deleted after exec.
    menu->addAction(save);
    return menu;
}
