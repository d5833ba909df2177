// Splitting a reply line into its status and arguments; no port involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/Cmanager.h"

namespace {
struct ParseCase {
    const char* name;
    std::string reply;
    // A status of 0 is ambiguous: "0 X" and "ERR 5" both give it. Only the list tells them apart,
    // replaced in the first case and left alone in the second.
    int32_t status;
    std::vector<std::string> arguments; // what the list holds afterwards
};

// The list starts out filled, so a row shows whether parsing replaced it, as "10 \r\n" does by
// emptying it, or did not touch it.
const std::vector<std::string> untouched = {"left", "over"};

std::vector<ParseCase> ParseCases() {
    // A status needs a whole number directly followed by a space: "10\r\n", "10a AB" and " 10 AB"
    // have none, and 99999999999 does not fit 32 bits. Control characters go from the ends of an
    // argument but stay inside it. The literal "\x01" is kept apart from "AB" because a hex escape
    // would swallow those letters as digits.
    return {
        {"TwoArguments", "10 AB CD\r\n", 10, {"AB", "CD"}},
        {"ThreeNumbers", "10 1 2 3\r\n", 10, {"1", "2", "3"}},
        {"RunOfSpacesIsOneSeparator", "10  AB   CD \r\n", 10, {"AB", "CD"}},
        {"SpaceAloneGivesNoArgument", "10 \r\n", 10, {}},
        {"ControlCharactersStrippedAtEnds",
         "10 \t\x01"
         "AB\x1f\r\n",
         10,
         {"AB"}},
        {"StrippedAtEachArgumentStart", "10 AB \t CD\r\n", 10, {"AB", "CD"}},
        {"ControlCharacterBetweenArguments", "10 A \x01 B\r\n", 10, {"A", "B"}},
        {"TrailingEmptyLine", "10 A\r\n\r\n", 10, {"A"}},
        {"TabInsideAnArgumentStays", "10 A\tB\r\n", 10, {"A\tB"}},
        {"HighBytesAreNotBlanks", "10 \xb9\xea\r\n", 10, {"\xb9\xea"}},
        {"OtherStatusStillCollects", "21 E\r\n", 21, {"E"}},
        {"StatusZeroIsAStatus", "0 X\r\n", 0, {"X"}},
        {"NegativeStatus", "-3 X\r\n", -3, {"X"}},
        {"NoSpaceNoStatus", "10\r\n", 0, untouched},
        {"CrLfAlone", "\r\n", 0, untouched},
        {"EmptyReply", "", 0, untouched},
        {"LeadingSpace", " 10 AB\r\n", 0, untouched},
        {"StatusNotANumber", "ERR 5\r\n", 0, untouched},
        {"StatusWithLetters", "10a AB\r\n", 0, untouched},
        {"StatusTooLarge", "99999999999 AB\r\n", 0, untouched},
        {"TabBeforeSpaceIsPartOfStatus", "10\t AB\r\n", 0, untouched},
    };
}

class ParseReplyTable : public ::testing::TestWithParam<ParseCase> {};
} // namespace

TEST_P(ParseReplyTable, CollectsStatusAndArguments) {
    const ParseCase& c = GetParam();
    std::vector<std::string> arguments = untouched;
    EXPECT_EQ(CManager::ParseReply(c.reply, true, &arguments), c.status);
    EXPECT_EQ(arguments, c.arguments);
}

TEST_P(ParseReplyTable, WithoutTheFlagGivesTheStatusAndLeavesTheList) {
    const ParseCase& c = GetParam();
    std::vector<std::string> arguments = untouched;
    // The flag decides about the list alone; the status is the same either way, and without the
    // flag the list pointer may be null.
    EXPECT_EQ(CManager::ParseReply(c.reply, false, &arguments), c.status);
    EXPECT_EQ(arguments, untouched);
    EXPECT_EQ(CManager::ParseReply(c.reply, false, nullptr), c.status);
}

INSTANTIATE_TEST_SUITE_P(Replies, ParseReplyTable, ::testing::ValuesIn(ParseCases()),
                         [](const auto& info) { return std::string(info.param.name); });
