// The common behaviour of the program's modal dialogs.
#include "ui/ModalDialog.h"

#include "AccessibleName.h"
#include "AltLetterFilter.h"
#include "ListInWords.h"
#include "platform/NumberText.h"
#include "platform/qt/FocusReturn.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>

ModalDialog::ModalDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    AltLetterFilter::Install();
}

int ModalDialog::exec() {
    const platform::FocusReturn focus(parentWidget());
    return QDialog::exec();
}

void ModalDialog::reject() {
    done(mrCancel);
}

void ModalDialog::Refuse(const QString& text, const QString& title, unsigned icon) {
    platform::ShowMessage(text, title, platform::BoxOk | icon);
    ModalResult = mrNone;
}

void ModalDialog::ConnectButtons(QPushButton* ok, QPushButton* cancel) {
    ok->setDefault(true);
    okButton = ok;
    cancelButton = cancel;
    connect(ok, &QPushButton::clicked, this, &ModalDialog::OkClicked);
    if (cancel)
        connect(cancel, &QPushButton::clicked, this, &ModalDialog::reject);
}

// The style's pictures may be looked up in the desktop's icon theme, which takes its time: a
// dialog made at start-up and shown later pays it only when it is shown. The window then grows
// if the pictures need room.
void ModalDialog::SetUpPictures() {
    pictured = true;
    if (!okButton)
        return;
    okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    if (cancelButton)
        cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    FixSize();
}

void ModalDialog::FixSize() {
    // The size setupUi gave from the form's design, unless the fonts need more.
    const QSize design = size();
    ensurePolished();
    setFixedSize(design.expandedTo(sizeHint()));
}

void ModalDialog::DrawStarsSharp(std::initializer_list<QLineEdit*> fields) {
    // Only the strategy is set: family and size still follow the dialog's font.
    QFont sharp;
    sharp.setStyleStrategy(QFont::NoAntialias);
    for (QLineEdit* field : fields)
        field->setFont(sharp);
}

void ModalDialog::NameInputsFromLabels() {
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* input = label->buddy();
        if (!input)
            continue;
        // The name is read aloud: without the mnemonic's marker.
        QString name = label->text().remove(QLatin1Char('&'));
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        SetAccessibleName(input, name);
    }
}

void ModalDialog::SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void ModalDialog::SelectNumber(QComboBox* list, int number) {
    for (int i = 0; i < list->count(); ++i) {
        int32_t value = 0;
        if (platform::TextToInt(platform::ToCp1250(list->itemText(i)), value) && value == number) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QString ModalDialog::ItemsInWords(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return ListInWords(items);
}

void ModalDialog::setVisible(bool visible) {
    // Before the layout places the buttons for the first show.
    if (visible && !pictured)
        SetUpPictures();
    QDialog::setVisible(visible);
}

// A desktop's font can change while the program runs, also for the number dialog made at
// start-up: the dialog grows to fit once every control has the new font.
void ModalDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(this, &ModalDialog::FixSize, Qt::QueuedConnection);
}

void ModalDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void ModalDialog::OkClicked() {
    ModalResult = mrOk;
    OkClick();
    if (ModalResult != mrNone)
        done(ModalResult);
}
