// The program's message box on QMessageBox: icon and buttons from the flags, modal over the
// window the user is working in.
#include "platform/qt/QtMessageBox.h"

#include "platform/MessageBox.h"
#include "platform/qt/FocusReturn.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & BoxIconMask) {
    case BoxIconError:
        return QMessageBox::Critical;
    case BoxIconWarning:
        return QMessageBox::Warning;
    case BoxIconQuestion:
        return QMessageBox::Question;
    case BoxIconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowQtBox(const std::string& text, const std::string& title, unsigned flags) {
    QWidget* parent = QApplication::activeWindow();
    const FocusReturn focus(parent);
    QMessageBox box(IconOf(flags), FromCp1250(title), FromCp1250(text), QMessageBox::NoButton,
                    parent);
    // Device replies end up in these texts; they must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    const bool yesNo = (flags & BoxButtonMask) == BoxYesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const int answer = box.exec();
    if (yesNo) {
        return answer == QMessageBox::Yes ? AnswerYes : AnswerNo;
    }
    return AnswerOk;
}

} // namespace

void InstallQtMessageBox() {
    SetBoxHandler(ShowQtBox);
}

int ShowMessage(const QString& text, const QString& title, unsigned flags) {
    return ShowBox(ToCp1250(text), ToCp1250(title), flags);
}

} // namespace platform
