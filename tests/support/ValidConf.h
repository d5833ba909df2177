// A configuration record for the suites that need one: it passes every rule of the check, and
// each of its fields holds a value that no other field holds.
#pragma once

#include "device/CDeviceConf.h"

inline CDeviceConf ValidConf() {
    CDeviceConf conf;
    conf.parity = 1;
    conf.stopBits = 2;
    conf.baudRate = 19200;
    conf.password = "nowe";
    conf.numbers = {"48111222333", CDeviceConf::EmptyNumber, "48999888777"};
    const char letters[] = {'N', 'S', 'W', 'E'};
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        conf.boundaries[i]->direction = letters[i];
        conf.boundaries[i]->degrees = 10 + i;
        conf.boundaries[i]->minutes = 20 + i;
        conf.boundaries[i]->seconds = 30.0 + i;
    }
    conf.numberFlags = {1, 0, 1};
    conf.timeHole = 600;
    conf.notifyMask = 0x105;
    return conf;
}
