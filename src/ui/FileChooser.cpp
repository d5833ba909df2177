/*
 * Gets a file path from Qt's dialog or from a handler installed in its place. Choose asks the one
 * handler the program shares, or runs a dialog from MakeDialog if none is set, and applies the
 * same suffix rule to either answer.
 */
#include "FileChooser.h"

#include "platform/qt/FocusReturn.h"

#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace {
// Returned by reference, so that SetHandler can replace the handler that Choose reads.
FileChooser::Handler& CurrentHandler() {
    static FileChooser::Handler handler;
    return handler;
}

QString RunDialog(QWidget* parent, const FileRequest& request) {
    // Declared before the dialog, so it is destroyed after it.
    const platform::FocusReturn focus(parent);
    const std::unique_ptr<QFileDialog> dialog = FileChooser::MakeDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}
} // namespace

QString FileChooser::Choose(QWidget* parent, const FileRequest& request) {
    const Handler& handler = CurrentHandler();
    // An empty path is returned as it is. When saving with the suffix "nuvar", "kopia" becomes
    // "kopia.nuvar", while "kopia.txt" stays.
    QString path = handler ? handler(parent, request) : RunDialog(parent, request);
    // Qt's dialog adds the suffix itself; a name typed or given otherwise gets it here.
    if (!path.isEmpty() && request.kind == FileRequest::Save && !request.suffix.isEmpty() &&
        QFileInfo(path).suffix().isEmpty())
        path += u'.' + request.suffix;
    return path;
}

std::unique_ptr<QFileDialog> FileChooser::MakeDialog(QWidget* parent, const FileRequest& request) {
    // The dialog has both a parent and an owning pointer, so the caller must let it go before the
    // parent is destroyed.
    auto dialog = std::make_unique<QFileDialog>(parent, request.caption);
    // The platform's own dialog speaks the system's language, which need not be Polish.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(request.kind == FileRequest::Save ? QFileDialog::AcceptSave
                                                            : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.kind == FileRequest::Save ? QFileDialog::AnyFile
                                                          : QFileDialog::ExistingFile);
    dialog->setNameFilters({request.filter, QString::fromUtf8("Wszystkie pliki (*)")});
    dialog->setDefaultSuffix(request.suffix);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    return dialog;
}

FileChooser::Handler FileChooser::SetHandler(Handler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}
