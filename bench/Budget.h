// What a press may take beyond the floor client: what Qt itself takes for the progress dialogs
// that open and close between the press and the last byte, measured in the same run, and a
// little for each dialog and each exchange.
#pragma once

#include <cstddef>
#include <string>

#include "Table.h"

namespace bench {

constexpr double PerDialogMs = 0.5;
constexpr double PerExchangeMs = 0.1;

struct Allowance {
    int dialogs = 0;  // the progress dialogs the command shows
    int openings = 0; // of those, opened before its last byte
    int closings = 0; // and closed before it
    double openMs = 0;
    double closeMs = 0; // a bare dialog's opening and closing, of the same run

    double Ms(std::size_t exchanges) const {
        return openings * openMs + closings * closeMs + dialogs * PerDialogMs +
               double(exchanges) * PerExchangeMs;
    }
    std::string Terms() const {
        return std::to_string(openings) + " x " + Format("%.1f", openMs) + " + " +
               std::to_string(closings) + " x " + Format("%.1f", closeMs) + " + " +
               std::to_string(dialogs) + " x " + Format("%.1f", PerDialogMs) + " + exchanges x " +
               Format("%.1f", PerExchangeMs);
    }
};

// A Connect logs in and reads: two dialogs, the first closed before the read's last byte.
inline Allowance ConnectAllowance(double openMs, double closeMs) {
    return {2, 2, 1, openMs, closeMs};
}

// A Write has one dialog, which closes after the last byte and the quiet line after it.
inline Allowance WriteAllowance(double openMs, double closeMs) {
    return {1, 1, 0, openMs, closeMs};
}

} // namespace bench
