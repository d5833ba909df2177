// The validation rules and the modification check, each as a table of cases.
#include "device/ConfChecks.h"
#include "ValidConf.h"
#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"
#include "platform/Cp1250.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the rules that a configuration must pass and the comparison that tells whether it was
// edited. The first tests call the checks of single parts: the line parameters, a phone number and
// a corner. The CheckConf tests then start from a valid record, break it with a small function per
// case, and expect the first failing rule together with the index of the corner or number. The
// IsModified tests change one field at a time in the same way and compare the result with an
// untouched record. Each case works on its own fresh record, so the cases do not influence one
// another.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(CheckTransmission, AcceptsOneOrTwoStopBitsAndTheListedRates) {
    struct Case {
        // An int, so that the trace prints a number; a uint8_t would be printed as a character. It
        // is narrowed only for the call, and the table's values all fit.
        int stopBits;
        int32_t baudRate;
        bool expected;
    };
    // The accepted rates are a fixed list and not a range: 9601 and 38399 lie between accepted
    // values and are refused, as are 57600 and 115200.
    const std::vector<Case> cases = {
        {1, 2400, true},    {1, 4800, true},    {1, 9600, true},  {2, 14400, true},
        {1, 19200, true},   {2, 28800, true},   {2, 38400, true}, {1, 57600, false},
        {1, 1200, false},   {1, 115200, false}, {1, 0, false},    {1, -9600, false},
        {1, 9601, false},   {1, 38399, false},  {0, 9600, false}, {3, 9600, false},
        {255, 9600, false}, {2, 2401, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stopBits << " " << c.baudRate);
        EXPECT_EQ(CheckTransmission(static_cast<uint8_t>(c.stopBits), c.baudRate), c.expected);

        // The overload for connection options must give the same answer from the stop bits and
        // baud rate alone, so the other fields get odd values that must not change it.
        CConnOptions options;
        options.stopBits = static_cast<uint8_t>(c.stopBits);
        options.baudRate = c.baudRate;
        // Not looked at.
        options.parity = 9;
        options.port = "";
        options.timeout = -1;
        options.password = std::string(40, 'x');
        EXPECT_EQ(CheckTransmission(options), c.expected);
    }
}

TEST(CheckNumber, TakesAMobileNumberFrom48OrTheEmptySlot) {
    // A number is 11 characters: 48 and nine digits, or 11 blanks for an empty slot; a mixture of
    // digits and blanks is neither. The case with a zero byte passes its length, as the string
    // would otherwise end at that byte, and its literal is split so that the 5 is not read as part
    // of the escape.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"48123456789", true},
        {"48000000000", true},
        {std::string(11, ' '), true},
        {"", false},
        {"4812345678", false},
        {"481234567890", false},
        {"49123456789", false},
        {"84123456789", false},
        {"4812345 789", false},
        {"48123456 89", false},
        {"  123456789", false},
        {"48 23456789", false},
        {"4812345678a", false},
        {"+4812345678", false},
        {std::string(10, ' '), false},
        {std::string(12, ' '), false},
        {std::string("48123\0"
                     "56789",
                     11),
         false},
    };
    for (const auto& [number, expected] : cases) {
        // The quotes make the blanks at the ends of a number, and the empty text, visible in a
        // failure message.
        SCOPED_TRACE("'" + number + "'");
        EXPECT_EQ(CheckNumber(number), expected);
    }
}

// latitudeObject picks the class of the corner and asLatitude is what the caller passes to the
// check; the cases where they differ show which of the two counts.
struct BoundaryCase {
    bool latitudeObject;
    bool asLatitude;
    char direction;
    int32_t degrees;
    int32_t minutes;
    double seconds;
    bool expected;
};

TEST(CheckBoundary, AppliesTheLimitsOfTheCallersKind) {
    // The limit applies to the whole angle: 90 degrees pass only with no minutes and no seconds,
    // while 89 59 59.999 is still inside. NaN has cases of its own because each ordering
    // comparison with it is false, so a check that only looks for values too small or too large
    // would let it through.
    const std::vector<BoundaryCase> cases = {
        {true, true, 'N', 90, 0, 0.0, true},
        {true, true, 'N', 90, 0, 0.001, false},
        {true, true, 'N', 90, 1, 0.0, false},
        {true, true, 'N', 91, 0, 0.0, false},
        {true, true, 'S', 89, 59, 59.999, true},
        {true, true, 'N', 0, 0, 0.0, true},
        {true, true, 'N', -1, 0, 0.0, false},
        {true, true, 'N', 45, 60, 0.0, false},
        {true, true, 'N', 45, -1, 0.0, false},
        {true, true, 'N', 45, 0, 60.0, false},
        {true, true, 'N', 45, 0, -0.001, false},
        {true, true, 'N', 45, 0, NaN, false},
        {true, true, 'N', 45, 0, Infinity, false},
        {true, true, 'n', 45, 0, 0.0, false},
        {true, true, 0, 45, 0, 0.0, false},
        {true, true, 'E', 45, 0, 0.0, false},
        // A north corner may hold 'S'.
        {true, true, 'S', 45, 0, 0.0, true},
        {false, false, 'W', 180, 0, 0.0, true},
        {false, false, 'E', 180, 0, 0.001, false},
        {false, false, 'E', 180, 1, 0.0, false},
        {false, false, 'E', 181, 0, 0.0, false},
        {false, false, 'E', -1, 0, 0.0, false},
        {false, false, 'E', 179, 59, 59.999, true},
        {false, false, 'N', 10, 0, 0.0, false},
        {false, false, 'e', 10, 0, 0.0, false},
        {false, false, 'E', 10, 0, NaN, false},
        // The caller's asLatitude decides, not the corner's own kind.
        {false, true, 'N', 90, 0, 0.0, true},
        {false, true, 'E', 10, 0, 0.0, false},
        {false, true, 'N', 100, 0, 0.0, false},
        {true, false, 'W', 100, 0, 0.0, true},
        {true, false, 'N', 10, 0, 0.0, false},
    };
    for (const auto& c : cases) {
        // The letter is printed as its code, since one case holds 0, which has no visible
        // character.
        SCOPED_TRACE(::testing::Message()
                     << (c.asLatitude ? "latitude " : "longitude ") << static_cast<int>(c.direction)
                     << " " << c.degrees << " " << c.minutes << " " << c.seconds);
        CLatitudeBoundary latitude;
        CLongitudeBoundary longitude;
        // The cast gives both branches a common type; the two corner classes do not convert to
        // each other, so the expression would not compile without it.
        CBoundary& corner = c.latitudeObject ? static_cast<CBoundary&>(latitude) : longitude;
        corner.direction = c.direction;
        corner.degrees = c.degrees;
        corner.minutes = c.minutes;
        corner.seconds = c.seconds;
        EXPECT_EQ(CheckBoundary(corner, c.asLatitude), c.expected);
    }
}

using Mutation = std::function<void(CDeviceConf&)>;

// The index is that of the failing corner or number, and -1 for rules that concern the record as a
// whole or when nothing fails.
struct ConfCase {
    const char* name;
    Mutation change;
    ConfRule rule;
    int index;
};

// 60 is the first value past the limit for minutes and is wrong for latitudes and longitudes
// alike, so one function serves all four corners. The index is captured by value because the
// returned function outlives this call.
Mutation BreakCorner(int i) {
    return [i](CDeviceConf& c) { c.boundaries[i]->minutes = 60; };
}

TEST(CheckConf, NamesTheFirstFailingRuleInOrder) {
    // Cases come in pairs around a limit where there is one: a time of 29 fails and 30 passes,
    // 604800 passes and 604801 fails. The password's limit of 15 counts bytes in code page 1250,
    // where each Polish letter takes one; in UTF-8 the same 15 letters would take 30.
    const std::vector<ConfCase> cases = {
        {"valid", [](CDeviceConf&) {}, ConfRule::None, -1},
        {"parity 7 is not examined", [](CDeviceConf& c) { c.parity = 7; }, ConfRule::None, -1},
        {"flags and high mask bits are not examined",
         [](CDeviceConf& c) {
             // No value here is refused, so a record that passes CheckConf can still hold flags
             // other than 0 and 1, and code that reads them must cope with that.
             c.numberFlags = {9, 200, 255};
             c.notifyMask = 0xFFFF;
         },
         ConfRule::None, -1},
        {"stop bits 0", [](CDeviceConf& c) { c.stopBits = 0; }, ConfRule::Transmission, -1},
        {"stop bits 3", [](CDeviceConf& c) { c.stopBits = 3; }, ConfRule::Transmission, -1},
        {"baud 1200", [](CDeviceConf& c) { c.baudRate = 1200; }, ConfRule::Transmission, -1},
        {"baud 57600", [](CDeviceConf& c) { c.baudRate = 57600; }, ConfRule::Transmission, -1},
        {"corner 0", BreakCorner(0), ConfRule::Boundary, 0},
        {"corner 1", BreakCorner(1), ConfRule::Boundary, 1},
        {"corner 2", BreakCorner(2), ConfRule::Boundary, 2},
        {"corner 3", BreakCorner(3), ConfRule::Boundary, 3},
        {"corners 0 and 1 are latitudes", [](CDeviceConf& c) { c.boundaries[1]->direction = 'E'; },
         ConfRule::Boundary, 1},
        {"corners 2 and 3 are longitudes", [](CDeviceConf& c) { c.boundaries[2]->degrees = 120; },
         ConfRule::None, -1},
        {"the corners' own kind is not consulted",
         [](CDeviceConf& c) {
             // The kinds are swapped on purpose. Corner 2 at 120 degrees would break the latitude
             // limit of 90, so it passes only if its position in the record decides.
             c.boundaries[0]->isLatitude = false;
             c.boundaries[2]->isLatitude = true;
             c.boundaries[2]->degrees = 120;
         },
         ConfRule::None, -1},
        {"a longitude letter at corner 0", [](CDeviceConf& c) { c.boundaries[0]->direction = 'W'; },
         ConfRule::Boundary, 0},
        {"a latitude letter at corner 3", [](CDeviceConf& c) { c.boundaries[3]->direction = 'N'; },
         ConfRule::Boundary, 3},
        {"password of 15", [](CDeviceConf& c) { c.password = std::string(15, 'a'); },
         ConfRule::None, -1},
        {"empty password", [](CDeviceConf& c) { c.password.clear(); }, ConfRule::None, -1},
        {"15 Polish letters are 15 bytes",
         [](CDeviceConf& c) { c.password = platform::Utf8ToCp1250("ąćęłńóśźżĄĆĘŁŃÓ"); },
         ConfRule::None, -1},
        {"password of 16", [](CDeviceConf& c) { c.password = std::string(16, 'a'); },
         ConfRule::Password, -1},
        {"time 29", [](CDeviceConf& c) { c.timeHole = 29; }, ConfRule::TimeHole, -1},
        {"time 30", [](CDeviceConf& c) { c.timeHole = 30; }, ConfRule::None, -1},
        {"time 604800", [](CDeviceConf& c) { c.timeHole = 604800; }, ConfRule::None, -1},
        {"time 604801", [](CDeviceConf& c) { c.timeHole = 604801; }, ConfRule::TimeHole, -1},
        {"time -1", [](CDeviceConf& c) { c.timeHole = -1; }, ConfRule::TimeHole, -1},
        {"time lowest int",
         [](CDeviceConf& c) { c.timeHole = std::numeric_limits<int32_t>::min(); },
         ConfRule::TimeHole, -1},
        {"number 0 zero-length", [](CDeviceConf& c) { c.numbers[0].clear(); }, ConfRule::Number, 0},
        {"number 1", [](CDeviceConf& c) { c.numbers[1] = "49123456789"; }, ConfRule::Number, 1},
        {"number 2", [](CDeviceConf& c) { c.numbers[2] = "4812345678"; }, ConfRule::Number, 2},
        // Several failures: the first in the order of the rules is named.
        {"transmission before corners",
         [](CDeviceConf& c) {
             c.baudRate = 0;
             // Builds the change for corner 0 and applies it at once, so the record breaks two
             // rules and only their order decides which is named.
             BreakCorner(0)(c);
         },
         ConfRule::Transmission, -1},
        {"corner 1 before corner 2",
         [](CDeviceConf& c) {
             // The later corner is broken first, which shows that the answer follows the order of
             // the corners and not the order of the changes.
             BreakCorner(2)(c);
             BreakCorner(1)(c);
         },
         ConfRule::Boundary, 1},
        {"corners before password",
         [](CDeviceConf& c) {
             c.password = std::string(16, 'a');
             BreakCorner(3)(c);
         },
         ConfRule::Boundary, 3},
        {"password before time",
         [](CDeviceConf& c) {
             c.timeHole = 0;
             c.password = std::string(20, 'a');
         },
         ConfRule::Password, -1},
        {"time before numbers",
         [](CDeviceConf& c) {
             c.numbers[0].clear();
             c.timeHole = 604801;
         },
         ConfRule::TimeHole, -1},
        {"number 1 before number 2",
         [](CDeviceConf& c) {
             // Both numbers fail the same rule, so here it is the index that tells which was met
             // first.
             c.numbers[2].clear();
             c.numbers[1].clear();
         },
         ConfRule::Number, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceConf conf = ValidConf();
        c.change(conf);
        const ConfFailure failure = FirstConfFailure(conf);
        EXPECT_EQ(failure.rule, c.rule);
        EXPECT_EQ(failure.index, c.index);
        // CheckConf must agree with FirstConfFailure on every record, so a rule added to one has
        // to count in the other.
        EXPECT_EQ(CheckConf(conf), c.rule == ConfRule::None);
    }
}

TEST(CheckConf, RefusesAJustConstructedRecord) {
    const CDeviceConf conf;
    EXPECT_FALSE(CheckConf(conf));
    // A new record already fails the first rule, so it has to be filled before it can pass; the
    // later rules are not reached.
    EXPECT_EQ(FirstConfFailure(conf).rule, ConfRule::Transmission);
}

struct ModifiedCase {
    const char* name;
    Mutation change;
    bool expected;
};

// Wraps a change to a corner as a change to the record. Both arguments are copied into the result,
// which is run only after the loop that made it has moved on.
Mutation ChangeCorner(int i, std::function<void(CBoundary&)> change) {
    return [i, change](CDeviceConf& c) { change(*c.boundaries[i]); };
}

TEST(IsModified, ComparesTimeMaskNumbersFlagsAndCornersOnly) {
    // The password and the line parameters do not count as a modification, so a caller that must
    // notice a change in them has to compare them itself. Parity and stop bits switch between 1
    // and 2, and the mask bits are flipped, so the edited value differs whatever the valid record
    // holds.
    std::vector<ModifiedCase> cases = {
        {"nothing", [](CDeviceConf&) {}, false},
        {"password", [](CDeviceConf& c) { c.password = "inne"; }, false},
        {"baud rate", [](CDeviceConf& c) { c.baudRate = 38400; }, false},
        {"parity", [](CDeviceConf& c) { c.parity = c.parity == 1 ? 2 : 1; }, false},
        {"stop bits", [](CDeviceConf& c) { c.stopBits = c.stopBits == 1 ? 2 : 1; }, false},
        {"time", [](CDeviceConf& c) { c.timeHole = 301; }, true},
        {"mask bit 12", [](CDeviceConf& c) { c.notifyMask ^= 0x1000; }, true},
        {"mask bit 0", [](CDeviceConf& c) { c.notifyMask ^= 0x001; }, true},
    };
    for (int i = 0; i < CDeviceConf::NumberCount; ++i) {
        // Flips the lowest bit of the last of the 11 characters, so a 9 becomes an 8. The index is
        // in range because a valid number, or an empty slot, is 11 characters long.
        cases.push_back({"number text", [i](CDeviceConf& c) { c.numbers[i][10] ^= 1; }, true});
        cases.push_back({"number flag", [i](CDeviceConf& c) { c.numberFlags[i] ^= 1; }, true});
    }
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        cases.push_back({"degrees", ChangeCorner(i, [](CBoundary& b) { ++b.degrees; }), true});
        cases.push_back({"minutes", ChangeCorner(i, [](CBoundary& b) { --b.minutes; }), true});
        // The seconds are compared without a tolerance: a difference of 0.0000001, far below what
        // the device's text can carry, already counts as a modification.
        cases.push_back(
            {"seconds", ChangeCorner(i, [](CBoundary& b) { b.seconds += 0.0000001; }), true});
        // The corner's own kind is compared here although CheckConf ignores it, so two records
        // that are equally valid can still count as different.
        cases.push_back(
            {"kind", ChangeCorner(i, [](CBoundary& b) { b.isLatitude = !b.isLatitude; }), true});
        cases.push_back({"letter", ChangeCorner(i, [](CBoundary& b) { b.direction = 'X'; }), true});
    }
    for (size_t n = 0; n < cases.size(); ++n) {
        // The loops above add several cases with the same name, so the position in the table is
        // needed to tell them apart.
        SCOPED_TRACE(::testing::Message() << n << ": " << cases[n].name);
        const CDeviceConf device = ValidConf();
        CDeviceConf edit = ValidConf();
        cases[n].change(edit);
        EXPECT_EQ(IsModified(device, edit), cases[n].expected);
        // Swapping the arguments must not change the answer, so callers may pass the two records
        // in either order.
        EXPECT_EQ(IsModified(edit, device), cases[n].expected);
    }
}

TEST(IsModified, AnAcceptedCopyIsNotModified) {
    const CDeviceConf device = ValidConf();
    CDeviceConf edit;
    // Assigns to an existing record instead of constructing a copy, so it is the assignment that
    // must carry over each field IsModified compares, the corners included.
    edit = device;
    EXPECT_FALSE(IsModified(device, edit));
}

} // namespace
