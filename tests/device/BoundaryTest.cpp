// The device text form of a corner, read and written with ',' and with '.' as the user's separator.
#include "PolishLocale.h"
#include "SeparatorScope.h"
#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the conversion of a corner between its angle fields and the device's fixed-width text,
// such as N5212.3456 for 52 degrees, 12 minutes and 20.736 seconds. Tables drive FromText and
// ToText through shared helpers: a corner of the wanted kind is made, given known fields,
// converted and compared. The parameterised tests run once with ',' and once with '.' as the
// separator; FromText expects '.' in both runs, while ToText writes the separator in force. A
// sweep then sends many angles through both directions, and the last tests set the separator
// against the C library's locale.
enum class Kind { Latitude, Longitude };

std::unique_ptr<CBoundary> MakeCorner(Kind kind) {
    if (kind == Kind::Latitude)
        return std::make_unique<CLatitudeBoundary>();
    return std::make_unique<CLongitudeBoundary>();
}

struct Angle {
    char direction;
    int32_t degrees;
    int32_t minutes;
    double seconds;
};

void SetAngle(CBoundary& corner, const Angle& angle) {
    corner.direction = angle.direction;
    corner.degrees = angle.degrees;
    corner.minutes = angle.minutes;
    corner.seconds = angle.seconds;
}

// The whole-number fields must match exactly. The seconds are computed from a fraction of a
// minute, so 0.3456 * 60 may miss 20.736 by a rounding error of the doubles, which 1e-9 allows
// for.
void ExpectAngle(const CBoundary& corner, const Angle& expected) {
    EXPECT_EQ(corner.direction, expected.direction);
    EXPECT_EQ(corner.degrees, expected.degrees);
    EXPECT_EQ(corner.minutes, expected.minutes);
    EXPECT_NEAR(corner.seconds, expected.seconds, 1e-9);
}

std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// The size of the angle as one number, without its letter: 52 degrees 12 minutes 20.736 seconds
// give 187940.736. Two angles on either side of a full minute compare as close here, though their
// minutes and seconds fields differ widely.
double AngleSeconds(const CBoundary& corner) {
    return corner.degrees * 3600.0 + corner.minutes * 60.0 + corner.seconds;
}

// Values that no text in the tables produces, so that a field the text leaves alone shows.
constexpr Angle LatitudeStart{'S', 7, 8, 9.5};
constexpr Angle LongitudeStart{'W', 107, 8, 9.5};

class BoundaryText : public ::testing::TestWithParam<char> {
protected:
    // Being a member, it is built before the test body runs and lives until the body has ended, so
    // each conversion in the body sees the separator of the run.
    SeparatorScope separator{GetParam()};
};

struct FromTextCase {
    Kind kind;
    std::string text;
    Angle expected;
};

const Angle& StartOf(Kind kind) {
    return kind == Kind::Latitude ? LatitudeStart : LongitudeStart;
}

// Each text read into a corner that held the start values of its kind.
void ExpectRead(const std::vector<FromTextCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto corner = MakeCorner(c.kind);
        // A new corner holds zeros, which a clamped or refused text yields too, so without these
        // values a skipped field could not be told from a zeroed one.
        SetAngle(*corner, StartOf(c.kind));
        corner->FromText(c.text);
        ExpectAngle(*corner, c.expected);
    }
}

TEST_P(BoundaryText, FromTextReadsWellFormedTexts) {
    // The four decimals are a fraction of a minute, not seconds: .3456 * 60 is 20.736 and .0001 *
    // 60 is 0.006. N5259.9989 holds the largest minutes that are accepted. A latitude has two
    // digits of degrees, a longitude three.
    const std::vector<FromTextCase> cases = {
        {Kind::Latitude, "N5212.3456", {'N', 52, 12, 20.736}},
        {Kind::Latitude, "S9000.0000", {'S', 90, 0, 0.0}},
        {Kind::Latitude, "N0000.0000", {'N', 0, 0, 0.0}},
        {Kind::Latitude, "N0059.0000", {'N', 0, 59, 0.0}},
        {Kind::Latitude, "N5259.9989", {'N', 52, 59, 59.934}},
        {Kind::Longitude, "E02100.5000", {'E', 21, 0, 30.0}},
        {Kind::Longitude, "W18000.0000", {'W', 180, 0, 0.0}},
        {Kind::Longitude, "E00001.0001", {'E', 0, 1, 0.006}},
        // Either letter of the kind is taken by any corner of the kind.
        {Kind::Latitude, "S0130.0000", {'S', 1, 30, 0.0}},
        {Kind::Longitude, "W00130.0000", {'W', 1, 30, 0.0}},
    };
    ExpectRead(cases);
}

TEST_P(BoundaryText, FromTextClampsOutOfRangeValuesToZero) {
    // Degrees and minutes are limited separately: N9912.3456 loses its 99 degrees but keeps
    // 12.3456 minutes, and N5299.9999 keeps its 52 degrees. Minutes beyond the limit take the
    // seconds with them.
    const std::vector<FromTextCase> cases = {
        {Kind::Latitude, "N9100.0000", {'N', 0, 0, 0.0}},
        {Kind::Latitude, "N9912.3456", {'N', 0, 12, 20.736}},
        {Kind::Longitude, "E18100.5000", {'E', 0, 0, 30.0}},
        // The limit is 59.9989, not 59.9999.
        {Kind::Latitude, "N5259.9990", {'N', 52, 0, 0.0}},
        {Kind::Latitude, "N5299.9999", {'N', 52, 0, 0.0}},
        {Kind::Longitude, "E01059.9990", {'E', 10, 0, 0.0}},
        // A sign is accepted by both conversions; the negative value is then out of range.
        {Kind::Latitude, "N-112.0000", {'N', 0, 12, 0.0}},
        {Kind::Latitude, "N52-1.0000", {'N', 52, 0, 0.0}},
        {Kind::Longitude, "E-0112.0000", {'E', 0, 12, 0.0}},
    };
    ExpectRead(cases);
}

TEST_P(BoundaryText, FromTextRefusesAShapeByZeroingTheAngleAndKeepingTheLetter) {
    // The shape is the exact length, the point in its fixed place and a capital letter of the
    // corner's own kind. A ',' is refused even in the run where it is the user's separator,
    // because the device's text always has '.'.
    const std::vector<std::pair<Kind, std::string>> cases = {
        {Kind::Latitude, "N5212,3456"},   {Kind::Latitude, "N52123.456"},
        {Kind::Latitude, "X5212.3456"},   {Kind::Latitude, "n5212.3456"},
        {Kind::Latitude, "E5212.3456"},   {Kind::Latitude, ""},
        {Kind::Latitude, "N5212.34567"},  {Kind::Latitude, "N5212.345"},
        {Kind::Latitude, "N05212.3456"},  {Kind::Longitude, "N5212.3456"},
        {Kind::Longitude, "E02100,5000"}, {Kind::Longitude, "N02100.5000"},
        {Kind::Longitude, "E0210.05000"}, {Kind::Longitude, "E2100.5000"},
    };
    std::vector<FromTextCase> zeroed;
    // The expected letter is the start value's and not the text's: a refused latitude ends as S 0
    // 0 0.0, even when its text began with a valid N.
    for (const auto& [kind, text] : cases)
        zeroed.push_back({kind, text, {StartOf(kind).direction, 0, 0, 0.0}});
    ExpectRead(zeroed);
}

TEST_P(BoundaryText, FromTextKeepsWhatAFailedConversionDidNotReach) {
    // These texts have a valid shape, so the fields are stored one after another until a
    // conversion fails. N91ab.cdef gets its letter, then 0 for the 91 degrees, and its minutes and
    // seconds stay at 8 and 9.5. A blank in front of a digit also counts as a failure.
    const std::vector<FromTextCase> cases = {
        // Degrees fail: only the letter is new.
        {Kind::Latitude, "Nab12.3456", {'N', 7, 8, 9.5}},
        {Kind::Latitude, "N 512.3456", {'N', 7, 8, 9.5}},
        {Kind::Longitude, "Eab100.5000", {'E', 107, 8, 9.5}},
        // Minutes fail: letter and degrees are new, out-of-range degrees already stored as 0.
        {Kind::Latitude, "N52ab.cdef", {'N', 52, 8, 9.5}},
        {Kind::Latitude, "N91ab.cdef", {'N', 0, 8, 9.5}},
        {Kind::Latitude, "N5212.34x6", {'N', 52, 8, 9.5}},
        {Kind::Latitude, "N521..3456", {'N', 52, 8, 9.5}},
        {Kind::Latitude, "N521,.3456", {'N', 52, 8, 9.5}},
        {Kind::Latitude, "N52 2.3456", {'N', 52, 8, 9.5}},
        {Kind::Longitude, "E021xx.5000", {'E', 21, 8, 9.5}},
    };
    ExpectRead(cases);
}

struct ToTextCase {
    Kind kind;
    Angle angle;
    std::string expected; // with '.', the test puts in the separator
};

TEST_P(BoundaryText, ToTextWritesTheFixedWidthForm) {
    // A letter of 0 writes nothing, so that text is one character shorter. Rounding up to 60.0000
    // does not carry into the degrees: 52 59 59.999 becomes N5260.0000, which FromText would read
    // as 52 degrees and no minutes.
    const std::vector<ToTextCase> cases = {
        {Kind::Latitude, {'S', 0, 0, 0.0}, "S0000.0000"},
        {Kind::Latitude, {'N', 52, 12, 20.736}, "N5212.3456"},
        {Kind::Latitude, {'N', 90, 0, 0.0}, "N9000.0000"},
        {Kind::Latitude, {'N', 7, 12, 0.0}, "N0712.0000"},
        {Kind::Longitude, {'E', 21, 0, 30.0}, "E02100.5000"},
        {Kind::Longitude, {'W', 180, 0, 0.0}, "W18000.0000"},
        // Rounded to the nearest, not cut: 12.34567 and 9.99994.
        {Kind::Latitude, {'N', 1, 12, 20.7402}, "N0112.3457"},
        {Kind::Latitude, {'N', 5, 9, 59.9964}, "N0509.9999"},
        // The printed value decides the leading '0': 9.99996... prints as 10.0000.
        {Kind::Longitude, {'W', 5, 9, 59.998}, "W00510.0000"},
        {Kind::Latitude, {'N', 52, 59, 59.999}, "N5260.0000"},
        {Kind::Latitude, {0, 5, 0, 0.0}, "0500.0000"},
        {Kind::Latitude, {'N', -1, 0, 0.0}, "N-0100.0000"},
        {Kind::Longitude, {'E', 5, 0, 0.0}, "E00500.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto corner = MakeCorner(c.kind);
        SetAngle(*corner, c.angle);
        EXPECT_EQ(corner->ToText(), WithSeparator(c.expected, GetParam()));
    }
}

// Half the last printed digit of the minutes is 0.003 seconds; a value exactly halfway may come
// back a rounding error of the doubles beyond it.
constexpr double RoundTripLimit = 0.003 + 1e-9;

// What the write sends is read back by the read: the separator becomes '.' on the line.
std::string DeviceText(const CBoundary& corner, char separator) {
    std::string text = corner.ToText();
    std::replace(text.begin(), text.end(), separator, '.');
    return text;
}

// A coarse grid whose step divides no minute, so the seconds take many fractions, and a fine one
// over the last seconds of the degree, where the 59.9989 limit lies.
std::vector<double> SecondsWithinADegree() {
    // Each value is a product of the step number, not a running sum, so rounding errors do not
    // pile up. All values stay below 3600, which keeps the minutes made from them at 59 or less.
    std::vector<double> values;
    for (int step = 0; step * 0.1237 < 3600.0; ++step)
        values.push_back(step * 0.1237);
    // The limit of 59.9989 minutes is 3599.934 seconds into the degree, so this range from 3599.5
    // has values on both sides of it.
    for (int step = 0; step * 0.0007 < 0.5; ++step)
        values.push_back(3599.5 + step * 0.0007);
    return values;
}

TEST_P(BoundaryText, RoundTripKeepsTheAngleWithinThreeThousandthsOfASecond) {
    // The ends 90 and 180 are swept with minutes as well. FromText takes them, since it does not
    // limit degrees and minutes together; CheckBoundary is what refuses such a corner.
    const std::vector<std::pair<Kind, std::vector<int32_t>>> sweeps = {
        {Kind::Latitude, {0, 1, 45, 89, 90}},
        {Kind::Longitude, {0, 9, 99, 100, 179, 180}},
    };
    // Counts the angles that came back whole, so that the test cannot pass with each text taking
    // the branch above the limit.
    int checked = 0;
    for (const auto& [kind, degreeValues] : sweeps) {
        for (int32_t degrees : degreeValues) {
            for (double within : SecondsWithinADegree()) {
                auto sent = MakeCorner(kind);
                // The cast cuts off the fraction: 3599.5 seconds give 59 minutes, and the
                // remaining 59.5 become the seconds.
                const auto minutes = static_cast<int32_t>(within / 60.0);
                SetAngle(*sent, {kind == Kind::Latitude ? 'N' : 'E', degrees, minutes,
                                 within - 60.0 * minutes});
                const std::string text = DeviceText(*sent, GetParam());
                // The last seven characters are the minutes, as 12.3456 in N5212.3456, whatever
                // the number of degree digits before them.
                const std::string minutesText = text.substr(text.size() - 7);
                auto read = MakeCorner(kind);
                read->FromText(text);
                ASSERT_EQ(read->direction, sent->direction) << text;
                // Comparing as text gives the numeric order because both sides have two digits, a
                // point and four digits. The rounded 60.0000 falls in this branch too.
                if (minutesText > "59.9989") {
                    ASSERT_EQ(read->degrees, degrees) << text;
                    ASSERT_EQ(read->minutes, 0) << text;
                    ASSERT_EQ(read->seconds, 0.0) << text;
                } else {
                    // Compared as whole angles because rounding may carry into the next minute.
                    // ASSERT ends the test at the first bad angle instead of reporting thousands
                    // of them.
                    ASSERT_NEAR(AngleSeconds(*read), AngleSeconds(*sent), RoundTripLimit) << text;
                    // A carry must show in the minutes: the seconds may neither reach 60 nor fall
                    // below zero through a rounding error.
                    ASSERT_GE(read->seconds, 0.0) << text;
                    ASSERT_LT(read->seconds, 60.0) << text;
                    ++checked;
                }
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_P(BoundaryText, RoundTripCarriesIntoTheNextMinuteOrDropsAboveTheLimit) {
    auto corner = std::make_unique<CLatitudeBoundary>();
    // 59.999 seconds are 0.99998 of a minute, so the text says 13.0000 and the corner comes back
    // as 13 minutes and 0 seconds.
    SetAngle(*corner, {'N', 52, 12, 59.999});
    corner->FromText(DeviceText(*corner, GetParam()));
    ExpectAngle(*corner, {'N', 52, 13, 0.0});

    // In the last minute of a degree there is no such carry: 59.99983 minutes print as 59.9998,
    // above the limit, and the read drops nearly a whole minute-hand turn to 52 degrees exactly.
    SetAngle(*corner, {'N', 52, 59, 59.99});
    const std::string text = DeviceText(*corner, GetParam());
    EXPECT_EQ(text, "N5259.9998");
    corner->FromText(text);
    ExpectAngle(*corner, {'N', 52, 0, 0.0});
}

INSTANTIATE_TEST_SUITE_P(Separators, BoundaryText, ::testing::Values(',', '.'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // separator itself cannot serve as the suffix.
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

TEST(BoundaryConstruction, StartsEmptyWithItsKind) {
    CLatitudeBoundary latitude;
    CLongitudeBoundary longitude;
    for (const CBoundary* corner :
         {static_cast<const CBoundary*>(&latitude), static_cast<const CBoundary*>(&longitude)}) {
        EXPECT_EQ(corner->degrees, 0);
        EXPECT_EQ(corner->minutes, 0);
        EXPECT_EQ(corner->seconds, 0.0);
        EXPECT_EQ(corner->direction, 0);
    }
    EXPECT_TRUE(latitude.isLatitude);
    EXPECT_FALSE(longitude.isLatitude);
}

// The separator comes from the seam alone, never from the C library's locale.
class BoundaryCLocale : public ::testing::Test {
protected:
    // The C library's locale belongs to the whole process, so a changed one would reach the tests
    // that run afterwards.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    static std::string CPrintf(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return buffer;
    }
};

TEST_F(BoundaryCLocale, CommaSeparatorWorksUnderTheCLocale) {
    // Passing a null pointer only asks for the current locale. Together with the printed 0.5 this
    // proves that the C library uses '.', so the comma expected below can come only from the
    // scope.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    ASSERT_EQ(CPrintf(0.5), "0.5");
    SeparatorScope comma(',');
    CLatitudeBoundary corner;
    corner.FromText("N5212.3456");
    ExpectAngle(corner, {'N', 52, 12, 20.736});
    EXPECT_EQ(corner.ToText(), "N5212,3456");
}

using BoundaryPolishLocale = PolishLocale;

TEST_F(BoundaryPolishLocale, PointSeparatorWorksUnderAPolishCLocale) {
    SeparatorScope point('.');
    CLongitudeBoundary corner;
    corner.FromText("E02100.5000");
    ExpectAngle(corner, {'E', 21, 0, 30.0});
    EXPECT_EQ(corner.ToText(), "E02100.5000");
}

} // namespace
