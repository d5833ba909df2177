// The product's Windows-1250 texts as UTF-8, for expected values and failure messages.
#pragma once

#include <string>
#include <string_view>

#include "platform/Cp1250.h"

// Maps each byte to one UTF-16 unit and writes that as one to three UTF-8 bytes.
inline std::string Cp1250ToUtf8(std::string_view cp1250) {
    std::string out;
    for (char byte : cp1250) {
        const char16_t c = platform::Cp1250ToUnicode(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Byte 0xB3 is U+0142, written as C5 82.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Byte 0x80, the euro sign, is U+20AC, written as E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
