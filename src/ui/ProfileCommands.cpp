/*
 * Moves settings between the main window and a profile file. Export gathers the pages into a copy
 * of editConf, checks it and only then asks for a path. Import reads and checks the file in full,
 * then splits it: the serial parameters go to the manager and the profile is shown on the pages.
 * Each failure is told in a message box and ends the command.
 */
#include "ProfileCommands.h"

#include "ConfRefusal.h"
#include "FileChooser.h"
#include "ProfileProblemText.h"
#include "TextFile.h"
#include "device/CProfileFile.h"
#include "device/ConfChecks.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "ui/FormMain.h"

#include <QDir>
#include <QFile>
#include <string_view>

namespace {
FileRequest ProfileRequest(FileRequest::Kind kind, const char* caption) {
    FileRequest request;
    request.kind = kind;
    request.caption = QString::fromUtf8(caption);
    request.filter = QString::fromUtf8("Profile ustawień (*.nuvar)");
    request.suffix = QStringLiteral("nuvar");
    // Only saving needs a name to start from; opening picks a file that exists.
    if (kind == FileRequest::Save)
        request.suggestedName = QStringLiteral("profil.nuvar");
    return request;
}

QString Shown(const QString& path) {
    return QString::fromUtf8("„") + QDir::toNativeSeparators(path) + QString::fromUtf8("”");
}
} // namespace

void ProfileCommands::Export() {
    const QString title = window.windowTitle();
    CDeviceConf conf = window.Manager().EditConf();
    QString refusal;
    bool taken = window.PagesToConf(conf, refusal);
    // CheckConf runs only on pages that could be read, so the refusal PagesToConf gave is not
    // replaced by a later one.
    if (taken && !CheckConf(conf)) {
        refusal = ConfRefusalReason(conf);
        taken = false;
    }
    if (!taken) {
        platform::ShowMessage(refusal, title, platform::BoxOk | platform::BoxIconError);
        return;
    }
    const QString path = FileChooser::Choose(
        &window, ProfileRequest(FileRequest::Save, "Eksportuj ustawienia do pliku"));
    // No path means that no file was chosen, so the command ends without a message.
    if (path.isEmpty())
        return;
    QString why;
    if (!text_file::Save(
            path, QByteArray::fromStdString(CProfileFile::Write(conf, text_file::LineEnd)), why))
        platform::ShowMessage(QString::fromUtf8("Nie udało się zapisać ustawień do pliku %1.\n%2")
                                  .arg(Shown(path), why),
                              title, platform::BoxOk | platform::BoxIconError);
}

void ProfileCommands::Import() {
    const QString title = window.windowTitle();
    const QString path = FileChooser::Choose(
        &window, ProfileRequest(FileRequest::Open, "Importuj ustawienia z pliku"));
    if (path.isEmpty())
        return;
    const auto refuse = [&](const QString& why) {
        platform::ShowMessage(
            QString::fromUtf8("Nie wczytano ustawień z pliku %1.\n%2").arg(Shown(path), why), title,
            platform::BoxOk | platform::BoxIconError);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(file.errorString());
        return;
    }
    // One byte beyond the limit tells an oversized file without reading all of it.
    const QByteArray bytes = file.read(static_cast<qint64>(CProfileFile::MaxBytes) + 1);
    // A failed read can still return some bytes, so the error is checked before they are parsed as
    // if they were the whole file.
    if (file.error() != QFileDevice::NoError) {
        refuse(file.errorString());
        return;
    }
    CManager& manager = window.Manager();
    CDeviceConf profile = manager.EditConf();
    ProfileProblem problem;
    // The view does not own its text: bytes must live until Read returns.
    if (!CProfileFile::Read(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            profile, problem)) {
        refuse(ProfileProblemText(problem));
        return;
    }
    // The serial parameters go in as the transmission dialog takes them, on a copy of editConf.
    CDeviceConf serial = manager.EditConf();
    // Only these three values are taken over, so the page settings from the file do not slip into
    // editConf before the user writes them.
    serial.parity = profile.parity;
    serial.stopBits = profile.stopBits;
    serial.baudRate = profile.baudRate;
    // The check covers the whole record, so it can fail on settings that were in editConf before
    // the import; the message therefore puts the blame on the program's settings and not on the
    // file.
    if (!CheckConf(serial)) {
        refuse(QString::fromUtf8("Parametrów transmisji z pliku nie można przyjąć, bo ustawienia "
                                 "w programie nie spełniają reguł. ") +
               ConfRefusalReason(serial));
        return;
    }
    // Both changes come after the last possible refusal, so a refused file leaves the pages and
    // editConf as they were.
    window.ShowOnPages(profile);
    manager.SetConf(serial);
    platform::ShowMessage(QString::fromUtf8("Wczytano ustawienia z pliku %1.\nMusisz zapisać "
                                            "zmiany do urządzenia.")
                              .arg(Shown(path)),
                          title, platform::BoxOk | platform::BoxIconInformation);
}
