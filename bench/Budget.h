// What a press may take beyond the floor client: what Qt itself takes for the progress dialogs
// that open and close between the press and the last byte and for the three hand-overs of each
// exchange, measured in the same run, and a little for each dialog and each exchange.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <map>
#include <string>

#include "Table.h"

namespace bench {

constexpr double PerDialogMs = 0.5;
constexpr double PerExchangeMs = 0.1;
// The bare yardstick's exchange: a command and its reply of about the mean length of a Connect's
// and a Write's, twelve to a press.
constexpr int ExchangeBytes = 20;
constexpr int ExchangesPerPress = 12;

struct Allowance {
    int dialogs = 0;  // the progress dialogs the command shows
    int openings = 0; // of those, opened before its last byte
    int closings = 0; // and closed before it
    double openMs = 0;
    double closeMs = 0;     // a bare dialog's opening and closing, of the same run
    double handOversMs = 0; // and its worker's three hand-overs of an exchange, at the same rate

    double Ms(std::size_t exchanges) const {
        return openings * openMs + closings * closeMs + dialogs * PerDialogMs +
               double(exchanges) * (handOversMs + PerExchangeMs);
    }
    std::string Terms() const {
        return std::to_string(openings) + " x " + Format("%.1f", openMs) + " + " +
               std::to_string(closings) + " x " + Format("%.1f", closeMs) + " + " +
               std::to_string(dialogs) + " x " + Format("%.1f", PerDialogMs) + " + exchanges x (" +
               Format("%.2f", handOversMs) + " + " + Format("%.1f", PerExchangeMs) + ")";
    }
};

// The bare dialog's figures of the same run: its opening and closing, and by baud its three
// hand-overs of an exchange ("2400=0.31,9600=0.29"; "-" for none).
struct BareFigures {
    double openMs = 0;
    double closeMs = 0;
    std::map<int, double> handOversMs;

    double HandOversAt(int baud) const {
        const auto found = handOversMs.find(baud);
        return found == handOversMs.end() ? 0 : found->second;
    }
};

// Reads the hand-overs' list into `figures`; false when it is neither "-" nor a list.
inline bool ParseHandOvers(const char* text, BareFigures& figures) {
    if (std::string(text) == "-")
        return true;
    for (const char* p = text; *p != '\0';) {
        char* end = nullptr;
        const long baud = std::strtol(p, &end, 10);
        if (end == p || *end != '=' || baud <= 0)
            return false;
        p = end + 1;
        const double ms = std::strtod(p, &end);
        if (end == p)
            return false;
        figures.handOversMs[int(baud)] = ms;
        p = *end == ',' ? end + 1 : end;
    }
    return true;
}

// A Connect logs in and reads: two dialogs, the first closed before the read's last byte.
inline Allowance ConnectAllowance(const BareFigures& bare, int baud) {
    return {2, 2, 1, bare.openMs, bare.closeMs, bare.HandOversAt(baud)};
}

// A Write has one dialog, which closes after the last byte and the quiet line after it.
inline Allowance WriteAllowance(const BareFigures& bare, int baud) {
    return {1, 1, 0, bare.openMs, bare.closeMs, bare.HandOversAt(baud)};
}

} // namespace bench
