// The words of the control channel between a test program under wine and the pool of simulated
// locators on the Linux side: one request line, one reply line; every text travels as hex, so
// that any byte (CR, LF, NUL, space) survives, and "-" is the empty text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/DeviceSettings.h"

namespace sim::wire {

inline std::string Hex(const std::string& bytes) {
    if (bytes.empty())
        return "-";
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 0x0F];
    }
    return text;
}

inline bool Unhex(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text == "-")
        return true;
    if (text.size() % 2 != 0)
        return false;
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

inline std::string Settings(const DeviceSettings& settings) {
    std::string text = Hex(settings.flags);
    const auto add = [&text](const std::string& word) {
        text += ' ';
        text += word;
    };
    for (const std::string& corner : settings.corners)
        add(Hex(corner));
    add(Hex(settings.mask));
    for (const std::string& number : settings.numbers)
        add(Hex(number));
    for (const int value :
         {settings.timeHole, settings.stopBits, settings.parity, settings.baudRate})
        add(std::to_string(value));
    add(Hex(settings.password));
    return text;
}

constexpr std::size_t SettingsWords = 14;

// `words` from `first` on hold what Settings wrote.
inline bool ParseSettings(const std::vector<std::string>& words, std::size_t first,
                          DeviceSettings& settings) {
    if (words.size() < first + SettingsWords)
        return false;
    std::size_t i = first;
    bool ok = Unhex(words[i++], settings.flags);
    for (std::string& corner : settings.corners)
        ok = ok && Unhex(words[i++], corner);
    ok = ok && Unhex(words[i++], settings.mask);
    for (std::string& number : settings.numbers)
        ok = ok && Unhex(words[i++], number);
    try {
        settings.timeHole = std::stoi(words[i++]);
        settings.stopBits = std::stoi(words[i++]);
        settings.parity = std::stoi(words[i++]);
        settings.baudRate = std::stoi(words[i++]);
    } catch (const std::exception&) {
        return false;
    }
    return ok && Unhex(words[i], settings.password);
}

} // namespace sim::wire
