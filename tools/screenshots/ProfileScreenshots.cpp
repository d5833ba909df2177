// Pictures of the changes marked, the profile commands, the disconnect question and the log's
// context menu, for the documentation: `profile_screenshots <folder>` under a real (virtual)
// display, against the simulated locator, at the system's font or a larger one. Qt's settings go to
// a temporary folder.
#include "FileChooser.h"
#include "FontScope.h"
#include "LogFile.h"
#include "ShotWindow.h"
#include "SimPort.h"
#include "TemporaryFolder.h"
#include "platform/DecimalSeparator.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtSynchronize.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslation.h"
#include "ui/FormMain.h"
#include "ui_FormMain.h"
#include "ui_LogPage.h"
#include "ui_RegionPage.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Set once from the first argument, before the first Save uses it.
QString folder;
// Once false it stays false, and it decides the exit code at the end.
bool saved = true;

// Does not show the widget itself: grab also renders a hidden one, which is how the menus are
// pictured without popping up and waiting for a choice.
void Save(QWidget& widget, const char* name) {
    QApplication::processEvents();
    const bool done = widget.grab().save(folder + u'/' + QString::fromUtf8(name));
    std::printf("%s %dx%d %s\n", name, widget.width(), widget.height(),
                done ? "saved" : "NOT SAVED");
    saved = saved && done;
}

// Each box as Qt shows it, saved under the next name, then answered.
const char* nextBoxName = nullptr;
// The box is shown but never executed, so the answer is returned at once and the run does not wait
// for a user. A yes/no question gets No, anything else gets OK.
int AnswerBox(const std::string& text, const std::string& title, unsigned flags) {
    // The icon is one value held in bits 4 to 6, so those bits are masked out and compared as a
    // whole; a value that matches neither test gives the critical icon.
    const QMessageBox::Icon icon =
        (flags & 0x70) == platform::BoxIconQuestion      ? QMessageBox::Question
        : (flags & 0x70) == platform::BoxIconInformation ? QMessageBox::Information
                                                         : QMessageBox::Critical;
    QMessageBox box(icon, platform::FromCp1250(title), platform::FromCp1250(text),
                    (flags & platform::BoxYesNo) ? QMessageBox::Yes | QMessageBox::No
                                                 : QMessageBox::Ok);
    // The name serves for one box only. Clearing it keeps a later box from overwriting the
    // picture; a box without a name goes to stderr instead.
    if (nextBoxName != nullptr) {
        box.show();
        Save(box, nextBoxName);
        nextBoxName = nullptr;
    } else {
        std::fprintf(stderr, "box: %s\n", platform::FromCp1250(text).toStdString().c_str());
    }
    return (flags & platform::BoxYesNo) ? platform::AnswerNo : platform::AnswerOk;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: profile_screenshots <folder> [font points]\n");
        return 2;
    }
    const FontScope font(argc == 3 ? std::atoi(argv[2]) : 0);
    folder = QString::fromLocal8Bit(argv[1]);
    TemporaryFolder settings("nuvar-shots");
    // Both formats are redirected before the window exists, as QSettings needs its path set before
    // the objects that use it are created.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.Path()));
    platform::InstallQtPolishTexts();
    platform::InstallQtSynchronize();
    platform::SetBoxHandler(AnswerBox);
    platform::SetDecimalSeparator(',');
    // Must come before the window, whose constructor connects at once; being declared first, it is
    // also destroyed after it.
    SimPort device;

    ShotWindow shown;
    TFMain& window = shown.Window();

    Save(*window.Form().MMMainDevice, "menu-device.png");
    Save(*window.Form().MMMainSettings, "menu-settings.png");
    // These edits are what the next two pictures show as changed; the row with index 1 is the
    // second number in the list.
    window.Form().ETimeHole->setText(QStringLiteral("600"));
    window.Form().CBTime->setChecked(false);
    window.Form().LVNumbers->topLevelItem(1)->setText(0, QStringLiteral("48700800900"));
    window.RegionPage().EDegreeN->setText(QStringLiteral("55"));
    for (int page : {1, 2}) {
        window.Form().PCMain->setCurrentIndex(page);
        Save(window, page == 1 ? "numbers-changed.png" : "region-changed.png");
    }

    // Qt's own dialog, as the export shows it.
    const QString profile =
        QString::fromStdString(settings.Path()) + QStringLiteral("/flota.nuvar");
    // The dialog is only shown and grabbed, and the fixed path is returned whatever is selected in
    // it. The imports below then read the file at that same path.
    FileChooser::SetHandler([&](QWidget* parent, const FileRequest& request) {
        const std::unique_ptr<QFileDialog> dialog = FileChooser::MakeDialog(parent, request);
        dialog->setDirectory(QString::fromStdString(settings.Path()));
        dialog->resize(640, 400);
        dialog->show();
        Save(*dialog, "export-dialog.png");
        return profile;
    });
    window.Form().MMMainExport->trigger();

    FileChooser::SetHandler([&](QWidget*, const FileRequest&) { return profile; });
    // Named before the trigger, because the box appears while the import runs.
    nextBoxName = "import-done.png";
    window.Form().MMMainImport->trigger();
    QFile file(profile);
    file.open(QIODevice::Append);
    // Added to the end of the exported profile so that the second import differs from the first.
    // The file is closed before that import, so the line is written out by then.
    file.write("interval=60\n");
    file.close();
    nextBoxName = "import-refused.png";
    window.Form().MMMainImport->trigger();

    // The question after a write that the device refused in part.
    device.Sim().SetFault("STBN", sim::Fault::Refuse);
    window.Form().BBSave->click();
    // Named only after the save click, so that a box raised during the write itself does not take
    // this picture's name.
    nextBoxName = "disconnect-question.png";
    window.Form().MMMainDisconnect->trigger();

    window.Form().PCMain->setCurrentIndex(0);
    QPlainTextEdit* log = window.LogPage().Memo1;
    const std::unique_ptr<QMenu> menu =
        LogFile::ContextMenu(log, QPoint(20, 20), window.Form().MMMainSaveLog);
    Save(*menu, "log-menu.png");
    return saved ? 0 : 1;
}
