// The dialog in which the user types one authorised telephone number.
#include "FormAddNumber.h"

#include "ui_FormAddNumber.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

TFAddNumber* FAddNumber = nullptr;

namespace {

const QString Title = QStringLiteral("Błędny numer");
constexpr int NumberLength = 11;

} // namespace

TFAddNumber::TFAddNumber(QWidget* owner)
    : ModalDialog(owner), ui(std::make_unique<Ui::TFAddNumber>()) {
    ui->setupUi(this);
    // Only ASCII digits get in, whether typed or pasted; editing keys work as usual.
    ui->ENumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->ENumber));
    ConnectButtons(ui->BitBtn1, nullptr);
    NameInputsFromLabels();
    FixSize(QSize(242, 82));
}

TFAddNumber::~TFAddNumber() = default;

QString TFAddNumber::Number() const {
    return ui->ENumber->text();
}

void TFAddNumber::FormShow() {
    ui->ENumber->setText(QStringLiteral("48"));
    ui->ENumber->setFocus();
    ui->ENumber->selectAll();
}

void TFAddNumber::BitBtn1Click() {
    const QString text = ui->ENumber->text();
    if (!text.startsWith(QStringLiteral("48"))) {
        Refuse(QStringLiteral("Musisz podać numer kierunkowy do Polski (48) na początku numeru "
                              "telefonu."),
               Title);
        return;
    }
    if (text.length() != NumberLength)
        Refuse(QStringLiteral("Długość numeru musi wynosić 11 cyfr."), Title);
}
