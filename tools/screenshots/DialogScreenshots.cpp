// Saves a picture of each of the four dialogs, as shown with the system's fonts, into a folder.
#include "FontScope.h"
#include "PortFolder.h"
#include "ValidConf.h"
#include "device/Cmanager.h"
#include "ui/FormAddNumber.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Events are processed between show and grab so that layout and pending updates are done before
// the picture is taken. The size is printed even when the file could not be written.
bool Save(QWidget& dialog, const std::string& file) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(QString::fromStdString(file), "PNG");
    dialog.hide();
    std::printf("%s %dx%d %s\n", file.c_str(), dialog.width(), dialog.height(),
                saved ? "saved" : "NOT SAVED");
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [FONT_POINTS]\n", argv[0]);
        return 2;
    }
    // Without the second argument the size is 0, and atoi also gives 0 for text that is not a
    // number.
    const FontScope font(argc == 3 ? std::atoi(argv[2]) : 0);
    const std::string folder = argv[1];
    PortFolder ports;
    // Linked before the manager and the dialogs are built, so the names are already there for
    // them.
    for (const char* name : {"COM1", "COM2", "COM3"})
        ports.Link(name);
    CManager manager;
    manager.SetConf(ValidConf());

    bool saved = true;
    TFProperties properties(nullptr, &manager);
    // &= still calls Save after an earlier failure, so one lost picture does not stop the others
    // but does make the exit code 1.
    saved &= Save(properties, folder + "/dialog-properties.png");
    TFAddNumber addNumber(nullptr);
    saved &= Save(addNumber, folder + "/dialog-add-number.png");
    TFSetPassword password(nullptr, &manager);
    password.show();
    // Found by type and object name, so renaming EOld in the form breaks this line.
    password.findChild<QLineEdit*>(QStringLiteral("EOld"))->setText(QStringLiteral("stare"));
    saved &= Save(password, folder + "/dialog-password.png");
    TFDeviceSetTransmissionParams transmission(nullptr, &manager);
    saved &= Save(transmission, folder + "/dialog-transmission.png");
    return saved ? 0 : 1;
}
