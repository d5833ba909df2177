// One complete set of the locator's own settings.
#pragma once

#include "device/CBoundary.h"
#include "device/DeviceRules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CDeviceConf {
public:
    static constexpr int NumberCount = 3;
    static constexpr int BoundaryCount = 4; // north, south (latitude), west, east (longitude)
    static inline const std::string EmptyNumber = std::string(NumberLength, ' ');

    CDeviceConf();
    CDeviceConf(const CDeviceConf& other);
    // Copies the values; the target keeps its own corner objects.
    CDeviceConf& operator=(const CDeviceConf& other);
    ~CDeviceConf() = default;

    uint8_t parity = 0;
    uint8_t stopBits = 0;
    int32_t baudRate = 0;
    std::string password;
    std::array<std::string, NumberCount> numbers;
    std::array<std::unique_ptr<CBoundary>, BoundaryCount> boundaries;
    std::array<uint8_t, NumberCount> numberFlags{};
    int32_t timeHole = 0;
    uint16_t notifyMask = 0;
};
