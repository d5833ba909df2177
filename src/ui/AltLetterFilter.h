// Alt with a letter is a command key: when no mnemonic or shortcut takes it, it must not type the
// letter into the focused field. AltGr letters (Polish ł, ę and the like) still type.
#pragma once

#include <QObject>

class QKeyEvent;

class AltLetterFilter : public QObject {
    Q_OBJECT

public:
    // Installs one filter on the application, however often it is called.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Alt (without Ctrl or AltGr) and a plain letter or digit.
    static bool IsAltLetter(const QKeyEvent& event);

    explicit AltLetterFilter(QObject* parent) : QObject(parent) {}
};
