// Windows-1250 to Unicode and back.
#include "platform/Cp1250.h"

#include <array>

namespace platform {
namespace {
// Bytes 0x80 to 0xFF; 0x81, 0x83, 0x88, 0x90 and 0x98 have no character and keep their value.
constexpr std::array<char16_t, 128> upperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// One code point from UTF-8 at `at`; a malformed sequence gives U+FFFD and skips one byte.
char32_t NextUtf8(std::string_view text, size_t& at) {
    // The cast keeps bytes from 0x80 up positive where char is signed; the comparisons and shifts
    // below need that.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A stray continuation byte fits no lead pattern and has length 0. The size test keeps a
    // sequence cut off at the end of the text from being read past it.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}
} // namespace

char16_t Cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : upperHalf[byte - 0x80];
}

// `byte` is written only on success, so a caller's earlier value survives a failure.
bool UnicodeToCp1250(char16_t codePoint, unsigned char& byte) {
    if (codePoint < 0x80) {
        byte = static_cast<unsigned char>(codePoint);
        return true;
    }
    // The index is the byte's distance from 0x80: U+0104 stands at index 37 and gives 0xA5.
    for (size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == codePoint) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string Utf8ToCp1250(std::string_view utf8) {
    std::string out;
    // Every pass consumes at least one byte and adds exactly one, so the result never outgrows
    // this.
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = NextUtf8(utf8, at);
        unsigned char byte = '?';
        // The range test must come before the cast, which would cut U+10041 down to 'A'. U+FFFD
        // from a malformed sequence is not in the table, so it ends as '?' too.
        if (c > 0xFFFF || !UnicodeToCp1250(static_cast<char16_t>(c), byte))
            byte = '?';
        out += static_cast<char>(byte);
    }
    return out;
}

} // namespace platform
