// Sizes a line edit for the longest value it takes, and again whenever its font or style changes
// (a desktop's font setting can change while the program runs), so that no digit is scrolled out
// of sight.
#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

class FieldWidth : public QObject {
    Q_OBJECT

public:
    enum class Kind { Fixed, AtLeast };

    // Owned by `edit`; `Fixed` gives the edit exactly that width, `AtLeast` leaves more to a
    // layout that has room.
    static void Fit(QLineEdit* edit, const QString& longest, Kind kind = Kind::Fixed);
    // The width `edit` needs to show `text` whole, the cursor after it included.
    static int WidthFor(const QLineEdit* edit, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldWidth(QLineEdit* edit, const QString& longest, Kind kind);
    void Apply();

    QLineEdit* edit;
    QString longest;
    Kind kind;
};
