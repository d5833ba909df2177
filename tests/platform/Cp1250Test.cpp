// Windows-1250 conversion: every byte survives a round trip, Polish letters map right.
#include <gtest/gtest.h>

#include <set>

#include "Cp1250.h"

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

TEST(Cp1250, WholeTextRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1250(Cp1250ToUtf8(all)), all);
}

TEST(Cp1250, PolishLetters) {
    const std::string utf8 = "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    const std::string bytes =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF";
    EXPECT_EQ(Utf8ToCp1250(utf8), bytes);
    EXPECT_EQ(Cp1250ToUtf8(bytes), utf8);
}

TEST(Cp1250, CharactersWithoutAByte) {
    unsigned char byte = 0;
    EXPECT_FALSE(UnicodeToCp1250(u'\u0416', byte)); // Cyrillic Zhe
    EXPECT_FALSE(UnicodeToCp1250(u'\u00E5', byte)); // a with ring: not in this code page
    EXPECT_EQ(Utf8ToCp1250("Ж€😀"), "?\x80?");
    EXPECT_EQ(Utf8ToCp1250(std::string("a\xC3") + "b"), "a?b"); // a broken sequence
}
