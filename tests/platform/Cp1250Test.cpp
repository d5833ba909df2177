// Windows-1250 conversion: the code page's own table for every byte, every byte back from its
// code point, Polish letters through UTF-8.
#include <gtest/gtest.h>

#include <set>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/Cp1250.h"

using namespace platform;

TEST(Cp1250, EveryByteComesBackFromItsCodePoint) {
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        char16_t c = Cp1250ToUnicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(c).second) << "two bytes share U+" << std::hex << int(c);
        unsigned char back = 0;
        ASSERT_TRUE(UnicodeToCp1250(c, back)) << b;
        EXPECT_EQ(back, b);
    }
}

#ifdef _WIN32
// The system's own code page 1250 decides each of the 256 bytes.
TEST(Cp1250, EveryByteAsTheSystemCodePageHasIt) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(1250, 0, &byte, 1, &wide, 1), 1) << b;
        EXPECT_EQ(Cp1250ToUnicode(static_cast<unsigned char>(b)), char16_t(wide))
            << "byte 0x" << std::hex << b;
    }
}
#endif

TEST(Cp1250, PolishLetters) {
    const std::string utf8 = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    const std::string bytes =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(Utf8ToCp1250(utf8), bytes);
}

TEST(Cp1250, CharactersWithoutAByte) {
    unsigned char byte = 0;
    EXPECT_FALSE(UnicodeToCp1250(u'\u0416', byte)); // Cyrillic Zhe
    EXPECT_FALSE(UnicodeToCp1250(u'\u00E5', byte)); // a with ring: not in this code page
    EXPECT_EQ(Utf8ToCp1250("Ж€😀"), "?\x80?");
    EXPECT_EQ(Utf8ToCp1250(std::string("a\xC3") + "b"), "a?b"); // a broken sequence
}
