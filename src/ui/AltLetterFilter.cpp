// Drops Alt+letter key presses that nothing took as a command before they reach a text field.
#include "AltLetterFilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
bool TakesText(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object) ||
           qobject_cast<const QTextEdit*>(object) ||
           qobject_cast<const QAbstractSpinBox*>(object) || qobject_cast<const QComboBox*>(object);
}
} // namespace

void AltLetterFilter::Install() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || application->findChild<AltLetterFilter*>())
        return;
    application->installEventFilter(new AltLetterFilter(application));
}

bool AltLetterFilter::IsAltLetter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Windows reports AltGr as Ctrl+Alt, X11 as the group switch; Alt with keypad digits types
    // a character by its code on Windows.
    if (!(modifiers & Qt::AltModifier) ||
        (modifiers &
         (Qt::ControlModifier | Qt::MetaModifier | Qt::GroupSwitchModifier | Qt::KeypadModifier)))
        return false;
    const int key = event.key();
    const bool letter =
        (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    // A layout's third level under a plain Alt gives another character than the key's own.
    const QString text = event.text();
    return letter && text.size() == 1 && text.at(0).toUpper().unicode() == key;
}

bool AltLetterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && TakesText(watched) &&
        IsAltLetter(*static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
