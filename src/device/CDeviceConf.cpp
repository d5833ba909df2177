// Construction and copy of a configuration record; the record owns its four corners for life.
#include "device/CDeviceConf.h"

#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"

CDeviceConf::CDeviceConf()
    : boundaries{std::make_unique<CLatitudeBoundary>(), std::make_unique<CLatitudeBoundary>(),
                 std::make_unique<CLongitudeBoundary>(), std::make_unique<CLongitudeBoundary>()} {}

CDeviceConf::CDeviceConf(const CDeviceConf& other) : CDeviceConf() {
    *this = other;
}

CDeviceConf& CDeviceConf::operator=(const CDeviceConf& other) {
    parity = other.parity;
    stopBits = other.stopBits;
    baudRate = other.baudRate;
    password = other.password;
    numbers = other.numbers;
    // Value by value into our own objects: pages and dialogs hold pointers to them.
    for (int i = 0; i < BoundaryCount; ++i)
        boundaries[i]->CopyValuesFrom(*other.boundaries[i]);
    numberFlags = other.numberFlags;
    timeHole = other.timeHole;
    notifyMask = other.notifyMask;
    return *this;
}
