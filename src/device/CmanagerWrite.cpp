// Writing every edited setting to the device; what it accepts becomes what the manager holds of
// the device.
#include "device/Cmanager.h"

#include "platform/Cp1250.h"
#include "platform/DecimalSeparator.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace {
using BuildLine = std::string (*)(const CDeviceConf& conf, int index);
using CopyAccepted = void (*)(const CDeviceConf& from, CDeviceConf& to, int index);

struct WriteRow {
    int index;
    int32_t progress;
    BuildLine build;
    CopyAccepted copy;
    bool setsPassword = false;
};

// The command word and its arguments, one space before each.
std::string Command(const char* word, std::initializer_list<std::string_view> arguments) {
    std::string line = word;
    for (std::string_view argument : arguments) {
        line += ' ';
        line += argument;
    }
    return line;
}

std::string Bits(unsigned value, size_t count) {
    std::string bits(count, '0');
    for (size_t i = 0; i < count; ++i)
        if (value & (1u << i))
            bits[i] = '1';
    return bits;
}

std::string NumberFlagsLine(const CDeviceConf& conf, int) {
    std::string flags;
    for (uint8_t flag : conf.numberFlags)
        flags += flag ? '1' : '0';
    return Command("SANM", {flags});
}

void CopyNumberFlags(const CDeviceConf& from, CDeviceConf& to, int) {
    to.numberFlags = from.numberFlags;
}

// The corner text carries the locale's separator; the device always takes a point.
std::string BoundaryLine(const CDeviceConf& conf, int index) {
    std::string line = Command("SBND", {std::to_string(index), conf.boundaries[index]->ToText()});
    const char separator = platform::DecimalSeparator();
    for (char& c : line)
        if (c == separator)
            c = '.';
    return line;
}

void CopyBoundary(const CDeviceConf& from, CDeviceConf& to, int index) {
    to.boundaries[index]->CopyValuesFrom(*from.boundaries[index]);
}

std::string NotifyMaskLine(const CDeviceConf& conf, int) {
    return Command("SNMK", {Bits(conf.notifyMask, 9)});
}

void CopyNotifyMask(const CDeviceConf& from, CDeviceConf& to, int) {
    to.notifyMask = from.notifyMask;
}

std::string NumberLine(const CDeviceConf& conf, int index) {
    return Command("SNUM", {std::to_string(index), conf.numbers[index]});
}

void CopyNumber(const CDeviceConf& from, CDeviceConf& to, int index) {
    to.numbers[index] = from.numbers[index];
}

std::string TimeHoleLine(const CDeviceConf& conf, int) {
    return Command("STBN", {std::to_string(conf.timeHole)});
}

void CopyTimeHole(const CDeviceConf& from, CDeviceConf& to, int) {
    to.timeHole = from.timeHole;
}

std::string TransmissionLine(const CDeviceConf& conf, int) {
    return Command("STPM", {std::to_string(conf.stopBits), std::to_string(conf.parity),
                            std::to_string(conf.baudRate)});
}

void CopyTransmission(const CDeviceConf& from, CDeviceConf& to, int) {
    to.stopBits = from.stopBits;
    to.parity = from.parity;
    to.baudRate = from.baudRate;
}

std::string PasswordLine(const CDeviceConf& conf, int) {
    return Command("SPAS", {conf.password});
}

void CopyPassword(const CDeviceConf& from, CDeviceConf& to, int) {
    to.password = from.password;
}

constexpr std::array<WriteRow, 12> writeRows{{
    {-1, 8, NumberFlagsLine, CopyNumberFlags},
    {0, 8, BoundaryLine, CopyBoundary},
    {1, 8, BoundaryLine, CopyBoundary},
    {2, 8, BoundaryLine, CopyBoundary},
    {3, 8, BoundaryLine, CopyBoundary},
    {-1, 8, NotifyMaskLine, CopyNotifyMask},
    {0, 8, NumberLine, CopyNumber},
    {1, 8, NumberLine, CopyNumber},
    {2, 8, NumberLine, CopyNumber},
    {-1, 8, TimeHoleLine, CopyTimeHole},
    {-1, 8, TransmissionLine, CopyTransmission},
    {-1, 12, PasswordLine, CopyPassword, true},
}};

const std::string& RefusalPrefix() {
    static const std::string prefix =
        platform::Utf8ToCp1250("Na zapis  urządzenie odpowiedziało:\n\t");
    return prefix;
}
} // namespace

bool CManager::WriteAll(std::string& report) {
    if (!loggedIn)
        return false;
    // Each reply is followed by its step, which carries its log line; a command's line and
    // anything else logged hand over on their own as before.
    holdReplyLog = true;
    struct Release {
        CManager& manager;
        ~Release() { manager.holdReplyLog = false; }
    } release{*this};
    for (const WriteRow& row : writeRows) {
        std::string reply;
        if (!Exchange(row.build(editConf, row.index), reply))
            return false;
        if (ParseReply(reply, false, nullptr) == StatusAccepted) {
            row.copy(editConf, deviceConf, row.index);
            if (row.setsPassword)
                FollowDevicePassword();
        } else
            AppendNote(report, RefusalPrefix(), reply);
        StepProgress(row.progress);
    }
    return true;
}

// The device now holds the edited password: a later read keeps it, and the next login sends it.
void CManager::FollowDevicePassword() {
    if (options.password == editConf.password)
        return;
    options.password = editConf.password;
    passwordChanged = true;
}
