// The program's message box on QMessageBox: icon and buttons from the flags, modal over the
// window the user is working in.
#include "QtMessageBox.h"

#include "MessageBox.h"
#include "QtText.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowQtBox(const std::string& text, const std::string& title, unsigned flags) {
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(IconOf(flags), FromCp1250(title), FromCp1250(text), QMessageBox::NoButton,
                    parent);
    // Device replies end up in these texts; they must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    const bool yesNo = (flags & MB_BUTTONMASK) == MB_YESNO;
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
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    }
    return IDOK;
}

} // namespace

void InstallQtMessageBox() {
    SetMessageBoxHandler(ShowQtBox);
}

int ShowMessage(const QString& text, const QString& title, unsigned flags) {
    return MessageBox(ToCp1250(text), ToCp1250(title), flags);
}

} // namespace platform
