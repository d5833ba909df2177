// What the dialog suites share: finding a dialog's controls by name, the valid record of the
// shared support, and readable texts in failure messages.
#pragma once

#include "QStringPrinting.h"
#include "ValidConf.h"

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

template <class Control> Control& Find(const QObject& parent, const char* name) {
    Control* control = parent.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::runtime_error(std::string("the dialog has no control ") + name);
    return *control;
}
