// The password change dialog: changes editConf's password through the manager, sends nothing.
#include "ui/FormSetPassword.h"

#include "ConfRefusal.h"
#include "device/CDeviceConf.h"
#include "device/Cmanager.h"
#include "device/DeviceRules.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtText.h"
#include "ui_FormSetPassword.h"

namespace {

const QString Title = QStringLiteral("Zmiana hasła");

} // namespace

TFSetPassword::TFSetPassword(QWidget* owner, CManager* manager)
    : ModalDialog(owner), ui(std::make_unique<Ui::TFSetPassword>()), manager(manager) {
    ui->setupUi(this);
    DrawStarsSharp({ui->EOld, ui->ENew1, ui->ENew2});
    // BitBtn2 accepts and BitBtn1 cancels: the accepting button is passed first, so the numbers
    // run backwards here.
    ConnectButtons(ui->BitBtn2, ui->BitBtn1);
    NameInputsFromLabels();
    FixSize();
}

TFSetPassword::~TFSetPassword() = default;

void TFSetPassword::FormShow() {
    // Passwords left from an earlier showing must not reappear.
    ui->EOld->clear();
    ui->ENew1->clear();
    ui->ENew2->clear();
}

// Checks run in order: length, matching new entries, old password, code page. The first failure
// ends the attempt, so SetConf sees only an entry that passed them all.
void TFSetPassword::BitBtn2Click() {
    bool newFits = true;
    const std::string newPassword = platform::ToCp1250(ui->ENew1->text(), &newFits);
    // The device counts Windows-1250 bytes, one a character.
    if (newPassword.size() > MaxPasswordLength ||
        platform::ToCp1250(ui->ENew2->text()).size() > MaxPasswordLength) {
        Refuse(QStringLiteral("Hasło może mieć maksymalnie %1 znaków.").arg(MaxPasswordLength),
               Title);
        return;
    }
    // Comparing the typed text keeps apart characters that the conversion might merge. Two empty
    // entries count as equal and go on to the later checks.
    if (ui->ENew1->text() != ui->ENew2->text()) {
        Refuse(QStringLiteral("Podane nowe hasła nie sa identyczne."), Title);
        return;
    }
    // This is a local copy, so returning early changes nothing in the manager; the other settings
    // go back to SetConf as they were read.
    CDeviceConf conf = manager->EditConf();
    // Compared as typed: an entry with a character the code page lacks can never be the password.
    if (ui->EOld->text() != platform::FromCp1250(conf.password)) {
        Refuse(QStringLiteral("Podane stare hasło nie równa się obecnemu."), Title);
        return;
    }
    // Noted during the conversion above, but reported only once the old password has matched.
    if (!newFits) {
        Refuse(QStringLiteral("Hasło zawiera znak, którego urządzenie nie obsługuje."), Title);
        return;
    }
    conf.password = newPassword;
    // SetConf gets the whole record, so the reason for a refusal is sought in all of conf, not
    // just the password.
    if (manager->SetConf(conf))
        platform::ShowMessage(
            QStringLiteral("Hasło zmieniono pomyślnie.\nMusisz zapisać zmiany do urządzenia."),
            Title, platform::BoxOk | platform::BoxIconInformation);
    else
        platform::ShowMessage(
            QStringLiteral("Nie udało się ustawić nowego hasła.\nNieznany błąd.\n") +
                ConfRefusalReason(conf),
            Title, platform::BoxOk | platform::BoxIconError);
}
