/*
 * Decides which baud rates and COM names are accepted. ComNumber turns a name into its number,
 * with 0 for anything malformed, and IsComName narrows that to the permitted range.
 */
#include "link/PortRules.h"

#include <algorithm>
#include <string_view>

bool IsPortBaudRate(int32_t baudRate) {
    return std::find(PortBaudRates.begin(), PortBaudRates.end(), baudRate) != PortBaudRates.end();
}

// "COM12" gives 12, while "COM07" and "com7" give 0, so a number has just one spelling.
int ComNumber(const std::string& name) {
    // Nine digits at most, so the number always fits.
    if (name.size() < 4 || name.size() > 12 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return 0;
    int number = 0;
    for (char c : std::string_view(name).substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool IsComName(const std::string& name) {
    const int number = ComNumber(name);
    return number >= FirstComNumber && number <= LastComNumber;
}
