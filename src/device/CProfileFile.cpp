// The profile's lines: one table of keys, each with the text it writes and the rule it reads by.
#include "device/CProfileFile.h"

#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"
#include "device/ConfChecks.h"
#include "platform/DecimalSeparator.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr std::string_view versionKey = "version";
constexpr std::string_view versionValue = "1";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr int notifyBits = 9;
constexpr std::size_t mostDigits = 9; // fits a 32-bit integer whatever the digits

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Plain decimal digits only: no sign, no blanks, no separator.
bool Digits(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > mostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return true;
}

bool OneOf(std::string_view text, std::string_view allowed) {
    return text.size() == 1 && allowed.find(text.front()) != std::string_view::npos;
}

std::unique_ptr<CBoundary> CornerOfKind(int index) {
    if (index < 2)
        return std::make_unique<CLatitudeBoundary>();
    return std::make_unique<CLongitudeBoundary>();
}

// The device's text of a corner, always with a point, as the write sends it.
std::string DeviceText(const CBoundary& corner) {
    std::string text = corner.ToText();
    std::replace(text.begin(), text.end(), platform::DecimalSeparator(), '.');
    return text;
}

// Seconds just below a whole minute print as 60.0000 minutes, a text that reads back as no
// minutes at all: the profile carries them into the next degree instead.
std::string CornerText(const CDeviceConf& conf, int index) {
    const CBoundary& corner = *conf.boundaries.at(static_cast<std::size_t>(index));
    const std::string text = DeviceText(corner);
    const std::size_t minutesAt = index < 2 ? 3 : 4;
    if (text.compare(minutesAt, 2, "60") != 0)
        return text;
    const std::unique_ptr<CBoundary> carried = CornerOfKind(index);
    carried->CopyValuesFrom(corner);
    carried->degrees += 1;
    carried->minutes = 0;
    carried->seconds = 0.0;
    return DeviceText(*carried);
}

// Only a text that the corner gives back unchanged is a corner text: anything else would be
// read as some other angle, or quietly as none.
bool TakeCorner(std::string_view value, CDeviceConf& conf, int index) {
    CBoundary& corner = *conf.boundaries.at(static_cast<std::size_t>(index));
    const std::string text(value);
    corner.FromText(text);
    return DeviceText(corner) == text && CheckBoundary(corner, index < 2);
}

bool TakeNumber(std::string_view value, CDeviceConf& conf, int index) {
    const std::string number = value.empty() ? CDeviceConf::EmptyNumber : std::string(value);
    if (!CheckNumber(number))
        return false;
    conf.numbers.at(static_cast<std::size_t>(index)) = number;
    return true;
}

std::string NumberText(const CDeviceConf& conf, int index) {
    const std::string& number = conf.numbers.at(static_cast<std::size_t>(index));
    return number == CDeviceConf::EmptyNumber ? std::string() : number;
}

bool TakeFlag(std::string_view value, CDeviceConf& conf, int index) {
    if (!OneOf(value, "01"))
        return false;
    conf.numberFlags.at(static_cast<std::size_t>(index)) = value == "1" ? 1 : 0;
    return true;
}

std::string FlagText(const CDeviceConf& conf, int index) {
    return conf.numberFlags.at(static_cast<std::size_t>(index)) != 0 ? "1" : "0";
}

bool TakeNotify(std::string_view value, CDeviceConf& conf, int) {
    if (value.size() != notifyBits ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c == '0' || c == '1'; }))
        return false;
    conf.notifyMask = 0;
    for (int bit = 0; bit < notifyBits; ++bit)
        if (value[static_cast<std::size_t>(bit)] == '1')
            conf.notifyMask |= static_cast<uint16_t>(1u << bit);
    return true;
}

std::string NotifyText(const CDeviceConf& conf, int) {
    std::string bits;
    for (int bit = 0; bit < notifyBits; ++bit)
        bits += (conf.notifyMask >> bit) & 1u ? '1' : '0';
    return bits;
}

bool TakeInterval(std::string_view value, CDeviceConf& conf, int) {
    int32_t seconds = 0;
    if (!Digits(value, seconds) || !CheckTimeHole(seconds))
        return false;
    conf.timeHole = seconds;
    return true;
}

std::string IntervalText(const CDeviceConf& conf, int) {
    return std::to_string(conf.timeHole);
}

// The transmission dialog's lists: parity none, odd or even.
bool TakeParity(std::string_view value, CDeviceConf& conf, int) {
    if (!OneOf(value, "012"))
        return false;
    conf.parity = static_cast<uint8_t>(value.front() - '0');
    return true;
}

std::string ParityText(const CDeviceConf& conf, int) {
    return std::to_string(conf.parity);
}

bool TakeStopBits(std::string_view value, CDeviceConf& conf, int) {
    if (!OneOf(value, "12"))
        return false;
    conf.stopBits = static_cast<uint8_t>(value.front() - '0');
    return true;
}

std::string StopBitsText(const CDeviceConf& conf, int) {
    return std::to_string(conf.stopBits);
}

bool TakeBaud(std::string_view value, CDeviceConf& conf, int) {
    int32_t rate = 0;
    if (!Digits(value, rate) ||
        std::find(DeviceBaudRates.begin(), DeviceBaudRates.end(), rate) == DeviceBaudRates.end())
        return false;
    conf.baudRate = rate;
    return true;
}

std::string BaudText(const CDeviceConf& conf, int) {
    return std::to_string(conf.baudRate);
}

struct Key {
    std::string_view name;
    bool (*take)(std::string_view value, CDeviceConf& conf, int index);
    std::string (*give)(const CDeviceConf& conf, int index);
    int index;
};

// Every key of the format but the version, in the order the file has them.
constexpr std::array<Key, 15> keys = {{
    {"number1", TakeNumber, NumberText, 0},
    {"number2", TakeNumber, NumberText, 1},
    {"number3", TakeNumber, NumberText, 2},
    {"flag1", TakeFlag, FlagText, 0},
    {"flag2", TakeFlag, FlagText, 1},
    {"flag3", TakeFlag, FlagText, 2},
    {"notify", TakeNotify, NotifyText, 0},
    {"interval", TakeInterval, IntervalText, 0},
    {"north", TakeCorner, CornerText, 0},
    {"south", TakeCorner, CornerText, 1},
    {"west", TakeCorner, CornerText, 2},
    {"east", TakeCorner, CornerText, 3},
    {"parity", TakeParity, ParityText, 0},
    {"stopbits", TakeStopBits, StopBitsText, 0},
    {"baud", TakeBaud, BaudText, 0},
}};

struct Entry {
    std::string_view key;
    std::string_view value;
    int line;
};

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not one; overlong
// forms, surrogates and code points above U+10FFFF are not.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, point = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, point = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, point = lead & 0x07u;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        point = (point << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
}

// Where the text stops being UTF-8 text, if it does.
std::optional<std::size_t> FirstNonText(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text.substr(at));
        if (length == 0 || IsControl(text[at]))
            return at;
        at += length;
    }
    return std::nullopt;
}

int LineAt(std::string_view text, std::size_t at) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

const Key* FindKey(std::string_view name) {
    const auto found =
        std::find_if(keys.begin(), keys.end(), [name](const Key& key) { return key.name == name; });
    return found == keys.end() ? nullptr : &*found;
}

ProfileProblem Problem(ProfileFault fault, std::string_view key = {}, int line = 0) {
    ProfileProblem problem;
    problem.fault = fault;
    problem.key = std::string(key);
    problem.line = line;
    return problem;
}

// The file's key lines in order; the first line that is none sets `syntax`.
std::vector<Entry> Entries(std::string_view text, ProfileProblem& syntax) {
    std::vector<Entry> entries;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trimmed(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(0, equals));
        if (key.empty()) {
            if (syntax.fault == ProfileFault::None)
                syntax = Problem(ProfileFault::Syntax, {}, number);
            continue;
        }
        entries.push_back({key, Trimmed(line.substr(equals + 1)), number});
    }
    return entries;
}

// A file's shape before its keys: size, text, a last line that ends.
bool CheckShape(std::string_view text, ProfileProblem& problem) {
    if (text.size() > CProfileFile::MaxBytes) {
        problem = Problem(ProfileFault::TooLarge);
        return false;
    }
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; })) {
        problem = Problem(ProfileFault::Empty);
        return false;
    }
    if (const auto at = FirstNonText(text)) {
        problem = Problem(ProfileFault::Binary, {}, LineAt(text, *at));
        return false;
    }
    // Every line the program writes ends: one that does not was cut off.
    if (text.back() != '\n') {
        problem = Problem(ProfileFault::Truncated, {}, LineAt(text, text.size() - 1));
        return false;
    }
    return true;
}

// Version first: a later format may have keys this one does not know.
bool CheckKeys(const std::vector<Entry>& entries, const ProfileProblem& syntax,
               ProfileProblem& problem) {
    const auto version = std::find_if(entries.begin(), entries.end(),
                                      [](const Entry& entry) { return entry.key == versionKey; });
    if (version != entries.end() && version->value != versionValue) {
        problem = Problem(ProfileFault::Version, versionKey, version->line);
        problem.value = std::string(version->value);
        return false;
    }
    if (syntax.fault != ProfileFault::None) {
        problem = syntax;
        return false;
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->key != versionKey && FindKey(entry->key) == nullptr) {
            problem = Problem(ProfileFault::Unknown, entry->key, entry->line);
            return false;
        }
        const auto first = std::find_if(entries.begin(), entry, [&](const Entry& earlier) {
            return earlier.key == entry->key;
        });
        if (first != entry) {
            problem = Problem(ProfileFault::Repeated, entry->key, entry->line);
            problem.firstLine = first->line;
            return false;
        }
    }
    if (version == entries.end()) {
        problem = Problem(ProfileFault::Missing, versionKey);
        return false;
    }
    for (const Key& key : keys) {
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const Entry& entry) { return entry.key == key.name; })) {
            problem = Problem(ProfileFault::Missing, key.name);
            return false;
        }
    }
    return true;
}
} // namespace

std::string CProfileFile::Write(const CDeviceConf& conf, std::string_view lineEnd) {
    std::string text = std::string(Header) + std::string(lineEnd);
    text += std::string(versionKey) + '=' + std::string(versionValue) + std::string(lineEnd);
    for (const Key& key : keys)
        text += std::string(key.name) + '=' + key.give(conf, key.index) + std::string(lineEnd);
    return text;
}

bool CProfileFile::Read(std::string_view bytes, CDeviceConf& conf, ProfileProblem& problem) {
    problem = {};
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    if (!CheckShape(bytes, problem))
        return false;
    ProfileProblem syntax;
    const std::vector<Entry> entries = Entries(bytes, syntax);
    if (!CheckKeys(entries, syntax, problem))
        return false;
    CDeviceConf read = conf;
    for (const Key& key : keys) {
        const Entry& entry = *std::find_if(entries.begin(), entries.end(),
                                           [&](const Entry& e) { return e.key == key.name; });
        if (!key.take(entry.value, read, key.index)) {
            problem = Problem(ProfileFault::Value, key.name, entry.line);
            return false;
        }
    }
    conf = read;
    return true;
}
