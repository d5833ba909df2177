// The simulated locator's own settings, held in the protocol's text forms.
#pragma once

#include <array>
#include <string>

namespace sim {

struct DeviceSettings {
    std::string flags = "100"; // GANM/SANM: one '0' or '1' per slot
    std::array<std::string, 4> corners = {"N5400.0000", "N4900.0000", "E01400.0000",
                                          "E02400.0000"};         // GBND/SBND: N, S, W, E
    std::string mask = "111111111";                               // GNMK/SNMK: bit 0 first
    std::array<std::string, 3> numbers = {"48600100200", "", ""}; // "" is an empty slot
    int timeHole = 300;                                           // GTBN/STBN
    int stopBits = 1, parity = 0, baudRate = 9600;                // GTPM/STPM
    std::string password; // PASS/SPAS; the program's default
    DeviceSettings();

    bool operator==(const DeviceSettings&) const = default;
};

} // namespace sim
