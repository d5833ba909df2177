// Arbitrary texts into both kinds of corner under both decimal separators; what FromText sets is
// checked against the text's own digits, and ToText of it must keep the device's width and read
// back to the same angle.
#include "FuzzCheck.h"
#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"
#include "platform/DecimalSeparator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
// The layout is a letter, the degrees, two digits of minutes, the point and four decimals. For
// latitude that makes 1 + 2 + 7 = 10 characters with the point at 1 + 2 + 2 = 5, as in
// "N5213.1234". The sizes must agree with each other, since the checks cut texts by them.
struct Kind {
    std::size_t length;
    std::size_t point; // index of the '.'
    int degreeDigits;
    int32_t degreeLimit;
    char letters[2];
    std::unique_ptr<CBoundary> (*make)();
};

const Kind kinds[] = {
    {10,
     5,
     2,
     90,
     {'N', 'S'},
     []() -> std::unique_ptr<CBoundary> { return std::make_unique<CLatitudeBoundary>(); }},
    {11,
     6,
     3,
     180,
     {'E', 'W'},
     []() -> std::unique_ptr<CBoundary> { return std::make_unique<CLongitudeBoundary>(); }},
};

// A copy of the values from before FromText, which changes the corner in place; the "keeps" checks
// compare against it.
struct Fields {
    int32_t degrees;
    int32_t minutes;
    double seconds;
    char direction;
};

Fields Of(const CBoundary& corner) {
    return {corner.degrees, corner.minutes, corner.seconds, corner.direction};
}

// Empty text is refused, so text that passes has at least one digit for stoi or stod.
bool Digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A letter is the sign that a part does not convert. Text with neither letters nor plain digits,
// such as blanks or signs, falls between this and Digits and gets only the range check.
bool HoldsLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The length is tested first, which makes the indexing after it valid. The point must be '.' under
// either separator.
bool PassesShape(const std::string& text, const Kind& kind) {
    return text.size() == kind.length && text[kind.point] == '.' &&
           (text[0] == kind.letters[0] || text[0] == kind.letters[1]);
}

// Comparing the sum lets 12 min 59.9999999 s match 13 min 0 s, which rounding may split
// differently.
double AngleSeconds(const CBoundary& corner) {
    return corner.minutes * 60.0 + corner.seconds;
}

// The limit itself is allowed for degrees, while 60 seconds is not. A NaN in seconds fails both
// comparisons.
bool InRange(const CBoundary& corner, const Kind& kind) {
    return corner.degrees >= 0 && corner.degrees <= kind.degreeLimit && corner.minutes >= 0 &&
           corner.minutes <= 59 && corner.seconds >= 0.0 && corner.seconds < 60.0;
}

// The minutes part when it is plain digits around a point, else a negative number.
double PlainMinutes(const std::string& part) {
    // The size is checked before any indexing or substr. Plain digits cannot give a negative
    // value, so -1 is free to mean another shape.
    if (part.size() != 7 || part[2] != '.' || !Digits(part.substr(0, 2)) || !Digits(part.substr(3)))
        return -1.0;
    return std::stod(part);
}

// Goes from the broadest rule to the narrowest and returns as soon as the text is too odd for the
// next rule to say anything.
void CheckRead(const std::string& text, const Kind& kind, const Fields& before,
               const CBoundary& corner) {
    if (!PassesShape(text, kind)) {
        Require(corner.degrees == 0 && corner.minutes == 0 && corner.seconds == 0.0,
                "a text out of shape clears the angle");
        Require(corner.direction == before.direction, "a text out of shape keeps the letter");
        return;
    }
    Require(corner.direction == text[0], "a text in shape sets the letter");
    Require(InRange(corner, kind), "a text in shape leaves the angle in range");

    const std::string degreePart = text.substr(1, kind.degreeDigits);
    const std::string minutesPart = text.substr(1 + kind.degreeDigits);
    // Exact comparison of the seconds is right here, because a kept value is not computed again.
    const bool minutesKept = corner.minutes == before.minutes && corner.seconds == before.seconds;
    if (HoldsLetter(degreePart)) {
        Require(corner.degrees == before.degrees && minutesKept,
                "degrees that do not convert keep the angle as it was");
        return;
    }
    if (!Digits(degreePart))
        return;
    // At most three digits get here, so stoi can neither throw nor overflow.
    const int32_t degrees = std::stoi(degreePart);
    // For latitude, 90 stays 90 and 91 becomes 0.
    Require(corner.degrees == (degrees <= kind.degreeLimit ? degrees : 0),
            "plain degrees are taken up to the limit, else 0");
    if (HoldsLetter(minutesPart)) {
        Require(minutesKept, "minutes that do not convert keep minutes and seconds");
        return;
    }
    const double minutes = PlainMinutes(minutesPart);
    if (minutes < 0.0)
        return;
    // 30.5 minutes must come to 1830 seconds, that is 30 min 30 s, while 59.9990 is over the limit
    // and must give 0.
    const double expected = minutes <= 59.9989 ? minutes * 60.0 : 0.0;
    Require(std::fabs(AngleSeconds(corner) - expected) < 1e-6,
            "plain decimal minutes become minutes and seconds of the same angle");
}

void CheckWrite(const Kind& kind, char separator, const CBoundary& corner) {
    // A corner without a letter or outside the range has no text of the device's form to check.
    if (corner.direction == 0 || !InRange(corner, kind))
        return;
    const std::string text = corner.ToText();
    Require(text.size() == kind.length, "a corner in range writes the device's width");
    Require(text[0] == corner.direction, "the text starts with the letter");
    Require(text[kind.point] == separator, "the text carries the locale's separator");

    std::string device = text;
    // FromText takes only '.', so a text written with a comma has to be turned back before it is
    // read.
    std::replace(device.begin(), device.end(), separator, '.');
    const double printed = PlainMinutes(device.substr(1 + kind.degreeDigits));
    Require(Digits(device.substr(1, kind.degreeDigits)), "the degrees are plain digits");
    Require(printed >= 0.0, "the decimal minutes are two digits, the point and four digits");
    // Reading into a new corner means that a match comes from the text and not from values left
    // over.
    const std::unique_ptr<CBoundary> back = kind.make();
    back->FromText(device);
    Require(back->direction == corner.direction && back->degrees == corner.degrees,
            "the letter and degrees read back unchanged");
    // Four decimals of a minute round by at most 0.00005 min, which is 0.003 s; the 1e-9 allows
    // for floating-point error. A seconds value near 60 can print above 59.9989, which FromText
    // reads as 0, so that case has its own check.
    if (printed <= 59.9989)
        Require(std::fabs(AngleSeconds(*back) - AngleSeconds(corner)) <= 0.003 + 1e-9,
                "the angle reads back within 0.003 seconds");
    else
        Require(back->minutes == 0 && back->seconds == 0.0,
                "minutes printed above the limit read back as 0");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with the size, so NUL bytes stay in the text and an empty input is simply a text out
    // of shape.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        // Set anew in each round, so no input depends on the separator the one before it left
        // behind.
        platform::SetDecimalSeparator(separator);
        for (const Kind& kind : kinds) {
            for (bool fresh : {true, false}) {
                const std::unique_ptr<CBoundary> corner = kind.make();
                if (!fresh) {
                    // These values are in range for both kinds and not zero, so a field that was
                    // kept can be told from one that was cleared. The letter also lets CheckWrite
                    // run after a text out of shape.
                    corner->degrees = 7;
                    corner->minutes = 8;
                    corner->seconds = 9.5;
                    corner->direction = kind.letters[1];
                }
                // Must be taken before FromText, or the checks would compare the corner with
                // itself.
                const Fields before = Of(*corner);
                corner->FromText(text);
                CheckRead(text, kind, before, *corner);
                CheckWrite(kind, separator, *corner);
            }
        }
    }
    return 0;
}
