// What the dialog suites share: finding a dialog's controls by name, and a record that passes
// every rule of the configuration check.
#pragma once

#include "CDeviceConf.h"

#include <QObject>
#include <QString>
#include <ostream>
#include <stdexcept>
#include <string>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

template <class Control> Control& Find(const QObject& parent, const char* name) {
    Control* control = parent.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::runtime_error(std::string("the dialog has no control ") + name);
    return *control;
}

inline CDeviceConf ValidConf() {
    CDeviceConf conf;
    conf.parity = 0;
    conf.stopBits = 1;
    conf.baudRate = 9600;
    conf.password = "stare";
    conf.numbers = {"48600100200", CDeviceConf::EmptyNumber, CDeviceConf::EmptyNumber};
    const char letters[] = {'N', 'N', 'E', 'E'};
    const int degrees[] = {54, 49, 14, 24};
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        conf.boundaries[i]->direction = letters[i];
        conf.boundaries[i]->degrees = degrees[i];
    }
    conf.numberFlags = {1, 0, 0};
    conf.timeHole = 300;
    conf.notifyMask = 0x1FF;
    return conf;
}
