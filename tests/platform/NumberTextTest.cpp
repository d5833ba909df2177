// Number text conversions depend on the separator given, never on the C library's locale.
#include <gtest/gtest.h>

#include "PolishLocale.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"

using namespace platform;

// Checks text-to-number and number-to-text conversion by value tables and single calls. Each table
// row carries the input, whether it must be accepted and the value expected, and a loop feeds the
// rows through the converter. The separator travels as an argument, so the same checks hold under
// the PolishLocale fixture. The last test covers the separator setting, which the conversions here
// do not read.
TEST(NumberText, WholeNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"604800", true, 604800}, {"-1", true, -1},
        {"+30", true, 30},        {"007", true, 7},         {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"", false, 0},           {"-", false, 0},
        {"12a", false, 0},        {" 12", false, 0},        {"12 ", false, 0},
        {"1.5", false, 0},        {"0x10", false, 0},       {"abc", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a rejected text that still wrote a result would show:
        // "2147483648", one past the int32_t maximum, must leave 99 here.
        int32_t value = 99;
        EXPECT_EQ(TextToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.text;
    }
}

TEST(NumberText, FractionsWithEitherSeparator) {
    struct Case {
        const char* text;
        char separator;
        bool ok;
        double value;
    } cases[] = {
        {"12.3456", '.', true, 12.3456},
        {"12,3456", ',', true, 12.3456},
        {"12.3456", ',', false, 0},
        {"12,3456", '.', false, 0},
        {"20", ',', true, 20},
        {"-0,5", ',', true, -0.5},
        {",5", ',', true, 0.5},
        {"5,", ',', true, 5},
        {",", ',', false, 0},
        {"", '.', false, 0},
        {"1e3", '.', false, 0},
        {"inf", '.', false, 0},
        {"nan", '.', false, 0},
        {"1.2.3", '.', false, 0},
        {"12,5 ", ',', false, 0},
    };
    for (const Case& c : cases) {
        // Reset for each row, or a value from the row before could pass for the untouched 99.
        double value = 99;
        EXPECT_EQ(TextToDouble(c.text, c.separator, value), c.ok) << c.text << " " << c.separator;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : 99) << c.text;
    }
}

TEST(NumberText, FixedNotation) {
    EXPECT_EQ(DoubleToText(20.736, 3, ','), "20,736");
    EXPECT_EQ(DoubleToText(0.0, 3, ','), "0,000");
    // Rounding carries into a new digit: 9.99996 to four places is 10.0000, one character longer
    // than 9.9999.
    EXPECT_EQ(DoubleToText(9.99996, 4, '.'), "10.0000");
    EXPECT_EQ(DoubleToText(12.34565, 4, '.'), "12.3456"); // the double lies just below
}

using NumberTextUnderPolishLocale = PolishLocale;

// Under a locale whose separator is a comma, the separator given alone decides, both ways.
TEST_F(NumberTextUnderPolishLocale, SeparatorGivenAloneDecides) {
    double value = 0;
    EXPECT_TRUE(TextToDouble("1.25", '.', value));
    EXPECT_DOUBLE_EQ(value, 1.25);
    EXPECT_FALSE(TextToDouble("1,25", '.', value));
    EXPECT_TRUE(TextToDouble("2,5", ',', value));
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_EQ(DoubleToText(1.25, 2, '.'), "1.25");
    EXPECT_EQ(DoubleToText(1.25, 2, ','), "1,25");
}

TEST(DecimalSeparator, TestsCanChooseIt) {
    SetDecimalSeparator(',');
    EXPECT_EQ(DecimalSeparator(), ',');
    // Ends on '.', so a later reader of the setting in this process does not inherit the comma.
    SetDecimalSeparator('.');
    EXPECT_EQ(DecimalSeparator(), '.');
}
