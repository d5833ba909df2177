// The profile file: the exact text it writes, the variants it reads, and every kind of bad file,
// each refused whole with the key or line named.
#include "SameConf.h"
#include "SeparatorScope.h"
#include "ValidConf.h"
#include "device/CProfileFile.h"
#include "device/ConfChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::string validText =
    "# Nuvar - Konfigurator, profil, wersja 1; hasło nie jest zapisywane\n"
    "version=1\n"
    "number1=48111222333\n"
    "number2=\n"
    "number3=48999888777\n"
    "flag1=1\n"
    "flag2=0\n"
    "flag3=1\n"
    "notify=101000001\n"
    "interval=600\n"
    "north=N1020.5000\n"
    "south=S1121.5167\n"
    "west=W01222.5333\n"
    "east=E01323.5500\n"
    "parity=1\n"
    "stopbits=2\n"
    "baud=19200\n";

// `text` with the line that starts with `start` replaced by `line` ("" removes it).
std::string Replaced(const std::string& start, const std::string& line,
                     std::string text = validText) {
    const std::size_t at = text.find("\n" + start) + 1;
    const std::size_t end = text.find('\n', at) + 1;
    return text.replace(at, end - at, line.empty() ? "" : line + "\n");
}

// A record that shares nothing with the file's values, so that every field taken shows.
CDeviceConf OtherConf() {
    CDeviceConf conf = ValidConf();
    conf.parity = 0;
    conf.stopBits = 1;
    conf.baudRate = 9600;
    conf.password = "tajne";
    conf.numbers = {CDeviceConf::EmptyNumber, "48500600700", CDeviceConf::EmptyNumber};
    conf.numberFlags = {0, 1, 0};
    conf.timeHole = 300;
    conf.notifyMask = 0x0FF;
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        conf.boundaries[i]->degrees = 40 + i;
    return conf;
}

TEST(ProfileFile, WritesEveryKeyOnceWithPointsAndWithoutThePassword) {
    const SeparatorScope comma(',');
    EXPECT_EQ(CProfileFile::Write(ValidConf(), "\n"), validText);
    std::string crlf;
    for (const char c : validText) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(CProfileFile::Write(ValidConf(), "\r\n"), crlf);
    EXPECT_EQ(CProfileFile::Write(ValidConf(), "\n").find(ValidConf().password), std::string::npos);
}

TEST(ProfileFile, ReadsBackWhatItWroteAndLeavesThePasswordAlone) {
    const SeparatorScope comma(',');
    CDeviceConf conf = OtherConf();
    ProfileProblem problem;
    ASSERT_TRUE(CProfileFile::Read(CProfileFile::Write(ValidConf(), "\n"), conf, problem));
    EXPECT_EQ(problem.fault, ProfileFault::None);
    // The password stays the one the record had; the file holds the corners in the device's form:
    // what a write would send, to 0.003".
    CDeviceConf expected = ValidConf();
    expected.password = "tajne";
    ExpectSameConf(conf, expected, 0.003);
    EXPECT_TRUE(CheckConf(conf));
}

TEST(ProfileFile, ReadsWindowsLineEndsAMarkBlanksCommentsAndAnyOrder) {
    std::string text = "\xEF\xBB\xBF; a hand-made profile\r\n\r\n";
    text += "baud = 9600\r\nstopbits=1\r\nparity=0\r\n";
    text += "number1=  48123456789 \r\nnumber2=           \r\nnumber3=\t\r\n";
    text += "flag3=0\r\nflag2=0\r\nflag1=0\r\nnotify=000000000\r\ninterval=30\r\n";
    text += "north=S9000.0000\r\nsouth=N0000.0000\r\nwest=E18000.0000\r\neast=W00000.0000\r\n";
    text += "version=1\r\n";
    CDeviceConf conf = ValidConf();
    ProfileProblem problem;
    ASSERT_TRUE(CProfileFile::Read(text, conf, problem)) << static_cast<int>(problem.fault);
    EXPECT_EQ(conf.numbers[0], "48123456789");
    EXPECT_EQ(conf.numbers[1], CDeviceConf::EmptyNumber);
    EXPECT_EQ(conf.numbers[2], CDeviceConf::EmptyNumber);
    EXPECT_EQ(conf.timeHole, 30);
    EXPECT_EQ(conf.notifyMask, 0);
    EXPECT_EQ(conf.boundaries[0]->direction, 'S');
    EXPECT_EQ(conf.boundaries[0]->degrees, 90);
    EXPECT_EQ(conf.boundaries[2]->degrees, 180);
    EXPECT_EQ(conf.boundaries[3]->direction, 'W');
}

TEST(ProfileFile, SecondsJustBelowAMinuteAreCarriedIntoTheNextDegree) {
    CDeviceConf conf = ValidConf();
    conf.boundaries[0]->degrees = 12;
    conf.boundaries[0]->minutes = 59;
    conf.boundaries[0]->seconds = 59.999;
    const std::string text = CProfileFile::Write(conf, "\n");
    EXPECT_NE(text.find("\nnorth=N1300.0000\n"), std::string::npos) << text;
    CDeviceConf read = OtherConf();
    ProfileProblem problem;
    ASSERT_TRUE(CProfileFile::Read(text, read, problem));
    EXPECT_EQ(read.boundaries[0]->degrees, 13);
    EXPECT_EQ(read.boundaries[0]->minutes, 0);
}

struct BadFile {
    const char* name;
    std::string bytes;
    ProfileFault fault;
    std::string key;
    int line;
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class BadProfile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadProfile, IsRefusedWholeWithItsKeyAndLine) {
    const SeparatorScope comma(',');
    const CDeviceConf before = OtherConf();
    CDeviceConf conf = OtherConf();
    ProfileProblem problem;
    EXPECT_FALSE(CProfileFile::Read(GetParam().bytes, conf, problem));
    EXPECT_EQ(problem.fault, GetParam().fault);
    EXPECT_EQ(problem.key, GetParam().key);
    EXPECT_EQ(problem.line, GetParam().line);
    EXPECT_FALSE(IsModified(before, conf));
    EXPECT_EQ(conf.parity, before.parity);
    EXPECT_EQ(conf.stopBits, before.stopBits);
    EXPECT_EQ(conf.baudRate, before.baudRate);
}

const std::string oversized = validText + "#" + std::string(CProfileFile::MaxBytes, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, BadProfile,
    ::testing::Values(
        BadFile{"Empty", "", ProfileFault::Empty, "", 0},
        BadFile{"OnlyBlankLines", "\n  \r\n\t\n", ProfileFault::Empty, "", 0},
        BadFile{"Oversized", oversized, ProfileFault::TooLarge, "", 0},
        BadFile{"Binary",
                std::string("\x7f"
                            "ELF\x02\x01\x00\x00",
                            8),
                ProfileFault::Binary, "", 1},
        BadFile{"NulInALine", Replaced("interval", std::string("interval=600\0", 13)),
                ProfileFault::Binary, "", 10},
        BadFile{"NotUtf8", Replaced("number2", "number2=\xb1\xea"), ProfileFault::Binary, "", 4},
        BadFile{"CutInALine", validText.substr(0, validText.find("interval=6") + 10),
                ProfileFault::Truncated, "", 10},
        BadFile{"CutAtALineEnd", validText.substr(0, validText.find("west=")),
                ProfileFault::Missing, "west", 0},
        BadFile{"OtherVersion", Replaced("version", "version=2"), ProfileFault::Version, "version",
                2},
        BadFile{"VersionBeforeUnknownKeys",
                Replaced("version", "version=2\ncolour=red\nno key here"), ProfileFault::Version,
                "version", 2},
        BadFile{"NoVersion", Replaced("version", ""), ProfileFault::Missing, "version", 0},
        BadFile{"MissingKey", Replaced("interval", ""), ProfileFault::Missing, "interval", 0},
        BadFile{"RepeatedKey", validText + "flag1=0\n", ProfileFault::Repeated, "flag1", 18},
        BadFile{"RepeatedVersion", validText + "version=1\n", ProfileFault::Repeated, "version",
                18},
        BadFile{"UnknownKey", Replaced("flag2", "flag2=0\nFlag3=1"), ProfileFault::Unknown, "Flag3",
                8},
        BadFile{"PasswordKey", validText + "password=pilo\n", ProfileFault::Unknown, "password",
                18},
        BadFile{"NoEquals", Replaced("notify", "notify 101000001"), ProfileFault::Syntax, "", 9},
        BadFile{"NoKey", Replaced("notify", "=101000001"), ProfileFault::Syntax, "", 9},
        BadFile{"ShortNumber", Replaced("number1", "number1=4811122233"), ProfileFault::Value,
                "number1", 3},
        BadFile{"NumberNot48", Replaced("number3", "number3=49999888777"), ProfileFault::Value,
                "number3", 5},
        BadFile{"FlagTwo", Replaced("flag2", "flag2=2"), ProfileFault::Value, "flag2", 7},
        BadFile{"EightBits", Replaced("notify", "notify=10100000"), ProfileFault::Value, "notify",
                9},
        BadFile{"BitNotBinary", Replaced("notify", "notify=1010000a1"), ProfileFault::Value,
                "notify", 9},
        BadFile{"IntervalBelowRule", Replaced("interval", "interval=29"), ProfileFault::Value,
                "interval", 10},
        BadFile{"IntervalAboveRule", Replaced("interval", "interval=604801"), ProfileFault::Value,
                "interval", 10},
        BadFile{"IntervalSigned", Replaced("interval", "interval=+600"), ProfileFault::Value,
                "interval", 10},
        BadFile{"IntervalEmpty", Replaced("interval", "interval="), ProfileFault::Value, "interval",
                10},
        BadFile{"NorthBeyondPole", Replaced("north", "north=N9000.5000"), ProfileFault::Value,
                "north", 11},
        BadFile{"NorthDegreesOutOfRange", Replaced("north", "north=N9100.0000"),
                ProfileFault::Value, "north", 11},
        BadFile{"LongitudeInALatitudeRow", Replaced("south", "south=E01323.5500"),
                ProfileFault::Value, "south", 12},
        BadFile{"CornerWithComma", Replaced("west", "west=W01222,5333"), ProfileFault::Value,
                "west", 13},
        BadFile{"SixtyMinutes", Replaced("east", "east=E01360.0000"), ProfileFault::Value, "east",
                14},
        BadFile{"LowerCaseLetter", Replaced("east", "east=e01323.5500"), ProfileFault::Value,
                "east", 14},
        BadFile{"ParityThree", Replaced("parity", "parity=3"), ProfileFault::Value, "parity", 15},
        BadFile{"StopBitsZero", Replaced("stopbits", "stopbits=0"), ProfileFault::Value, "stopbits",
                16},
        BadFile{"BaudNotADeviceRate", Replaced("baud", "baud=57600"), ProfileFault::Value, "baud",
                17}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
