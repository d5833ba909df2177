// The dialog in which the user types one authorised telephone number.
#include "ui/FormAddNumber.h"

#include "FieldWidth.h"
#include "device/DeviceRules.h"
#include "ui_FormAddNumber.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Takes one number per showing: each opening resets the field to the country prefix, and OK checks
// first the prefix, then the total length, refusing with a message at the first failure.
TFAddNumber* FAddNumber = nullptr;

namespace {

const QString Title = QStringLiteral("Błędny numer");

QString Prefix() {
    return QString::fromLatin1(NumberPrefix.data(), static_cast<qsizetype>(NumberPrefix.size()));
}

} // namespace

TFAddNumber::TFAddNumber(QWidget* owner)
    : ModalDialog(owner), ui(std::make_unique<Ui::TFAddNumber>()) {
    ui->setupUi(this);
    // Only ASCII digits get in, whether typed or pasted; editing keys work as usual.
    ui->ENumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->ENumber));
    // A whole number in view, whatever the font.
    FieldWidth::Fit(ui->ENumber, QStringLiteral("48123456789"), FieldWidth::Kind::AtLeast);
    ConnectButtons(ui->BitBtn1, nullptr);
    NameInputsFromLabels();
    FixSize();
}

TFAddNumber::~TFAddNumber() = default;

// Reads the live field, so fetch the number before the dialog is shown again and FormShow
// overwrites it.
QString TFAddNumber::Number() const {
    return ui->ENumber->text();
}

void TFAddNumber::FormShow() {
    ui->ENumber->setText(Prefix());
    ui->ENumber->setFocus();
    // With the prefix selected, a full number pasted or typed replaces it instead of following it.
    ui->ENumber->selectAll();
}

void TFAddNumber::BitBtn1Click() {
    const QString text = ui->ENumber->text();
    if (!text.startsWith(Prefix())) {
        Refuse(QStringLiteral("Musisz podać numer kierunkowy do Polski (%1) na początku numeru "
                              "telefonu.")
                   .arg(Prefix()),
               Title);
        return;
    }
    // The length includes the prefix: 48600100200 passes with 11 digits, while 600100200 already
    // failed the prefix check.
    if (text.length() != static_cast<qsizetype>(NumberLength))
        Refuse(QStringLiteral("Długość numeru musi wynosić %1 cyfr.").arg(NumberLength), Title);
}
