// A name that a screen reader reads for a control: a list's popup carries its list's name, so
// that the dropped list is announced as the list it belongs to and not as a nameless one.
#pragma once

#include <QString>

class QWidget;

void SetAccessibleName(QWidget* control, const QString& name);
