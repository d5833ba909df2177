// The common behaviour of the program's modal dialogs: OK is the default button and closes unless
// its handler refuses the input; Cancel, Escape and the close box close and change nothing.
#pragma once

#include "platform/MessageBox.h"

#include <QDialog>
#include <initializer_list>

class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;

class ModalDialog : public QDialog {
    Q_OBJECT

public:
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit ModalDialog(QWidget* owner);

    // The control that had the focus before gets it back once the dialog has closed.
    int exec() override;
    // Escape, the close box and the Cancel button all end here.
    void reject() override;
    void setVisible(bool visible) override;

protected:
    // What the dialog closes with once the OK handler has run; mrNone keeps it open.
    int ModalResult = mrNone;

    // The OK button's click handler.
    virtual void OkClick() {}
    // The dialog's show steps, run at every show.
    virtual void FormShow() {}

    // Shows why the input is refused and keeps the dialog open.
    void Refuse(const QString& text, const QString& title, unsigned icon = platform::BoxIconError);

    // `cancel` may be null: a dialog without a Cancel button still closes by Escape or close box.
    // The buttons get their pictures when the dialog is first shown.
    void ConnectButtons(QPushButton* ok, QPushButton* cancel);
    // The size of the form's design, or larger where the font needs more room; never resizable.
    // Called after setupUi, before anything else sizes the dialog, and again when the buttons get
    // their pictures.
    void FixSize();
    // Password fields draw their "*" without anti-aliasing. The font's asterisk is a few pixels
    // of thin strokes at a dialog's size, which Windows' anti-aliasing (and wine's) turns all
    // grey: the stars looked faint where every letter is black.
    static void DrawStarsSharp(std::initializer_list<QLineEdit*> fields);
    // Every label's buddy is named after the label, without its colon.
    void NameInputsFromLabels();

    // Selects item `index`, or nothing when the list has no such item.
    static void SelectIndex(QComboBox* list, int index);
    // Selects the first item that reads as `number`; without one the selection stays.
    static void SelectNumber(QComboBox* list, int number);
    // "a, b lub c": a list's items as a sentence names them.
    static QString ItemsInWords(const QComboBox* list);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OkClicked();
    void SetUpPictures();

    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    bool pictured = false;
};
