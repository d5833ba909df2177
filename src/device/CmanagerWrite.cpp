// Writing every edited setting to the device; what it accepts becomes what the manager holds of
// the device.
#include "device/Cmanager.h"

#include "platform/DecimalSeparator.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace {
using BuildLine = std::string (*)(const CDeviceConf& conf, int index);
using CopyAccepted = void (*)(const CDeviceConf& from, CDeviceConf& to, int index);

// One command of a write. Both functions of a row must cover the same setting: copy marks as held
// by the device what build has put into the line.
struct WriteRow {
    // Handed to build and copy as the corner or the number slot; -1 where the command has none and
    // both ignore it.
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

// Lowest bit first, the order in which StoreNotifyMask reads them back: value 5 with count 4 gives
// "1010". Bits from count upwards are left out.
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
    // The separator is replaced in the finished line, so every number within the corner text is
    // covered. Where the locale already uses a point, the loop changes nothing.
    std::string line = Command("SBND", {std::to_string(index), conf.boundaries[index]->ToText()});
    const char separator = platform::DecimalSeparator();
    for (char& c : line)
        if (c == separator)
            c = '.';
    return line;
}

void CopyBoundary(const CDeviceConf& from, CDeviceConf& to, int index) {
    // The corners are reached through pointers, so the values go from one object into the other
    // and each record keeps its own corner.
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
    // The order must match StoreTransmission: stop bits, parity, baud rate. Values 1, 0 and 9600
    // give "STPM 1 0 9600".
    return Command("STPM", {std::to_string(conf.stopBits), std::to_string(conf.parity),
                            std::to_string(conf.baudRate)});
}

void CopyTransmission(const CDeviceConf& from, CDeviceConf& to, int) {
    to.stopBits = from.stopBits;
    to.parity = from.parity;
    to.baudRate = from.baudRate;
}

std::string PasswordLine(const CDeviceConf& conf, int) {
    // MaskPasswordLine knows this line by its first word. A password under three characters is
    // kept out of the log by that alone, since MaskPasswords skips it.
    return Command("SPAS", {conf.password});
}

void CopyPassword(const CDeviceConf& from, CDeviceConf& to, int) {
    to.password = from.password;
}

// Sent from top to bottom, with the password last, so an exchange that breaks earlier leaves the
// password unsent. The steps fill the bar exactly: 11 x 8 + 12 = 100.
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

constexpr std::size_t TransmissionRow = 10;
constexpr std::size_t PasswordRow = 11;
} // namespace

// Replies that may belong to other commands end the write: from the first row whose answer is
// in doubt on, the record of the device goes back to what it held before.
bool CManager::WriteAll(std::string& report) {
    if (!loggedIn)
        return false;
    const Operation operation(*this);
    const CDeviceConf before = deviceConf;
    const std::string passwordBefore = options.password;
    const bool passwordChangedBefore = passwordChanged;
    // The rows from the one whose answer is in doubt up to the last one sent.
    auto forget = [&](std::size_t at, bool sent) {
        const std::size_t first = lostAtPrevious && at > 0 ? at - 1 : at;
        ForgetWrite(first, sent ? at : first, before, passwordBefore, passwordChangedBefore);
    };
    for (std::size_t at = 0; at < writeRows.size(); ++at) {
        const WriteRow& row = writeRows[at];
        const std::size_t written = linesWritten;
        std::string reply;
        const bool answered = Exchange(row.build(editConf, row.index), reply);
        if (stepLost) {
            forget(at, linesWritten > written);
            return false;
        }
        if (!answered)
            return false;
        const int32_t status = ParseReply(reply, false, nullptr);
        if (status == StatusAccepted) {
            row.copy(editConf, deviceConf, row.index);
            if (row.setsPassword)
                FollowDevicePassword();
            ReplyFitted();
        } else {
            AppendNote(report, NoteFor::Write, reply);
            if (status != 0)
                ReplyFitted();
            else if (!CheckMisfit())
                return false;
            if (stepLost) {
                forget(at, true);
                return false;
            }
        }
        StepProgress(row.progress);
    }
    // The last answer counts only once nothing follows it.
    std::size_t dropped = 0;
    const bool quiet = WaitForQuietLine(dropped);
    LogDropped(dropped);
    if (dropped > 0) {
        ForgetWrite(PasswordRow, PasswordRow, before, passwordBefore, passwordChangedBefore);
        return false;
    }
    return quiet;
}

void CManager::ForgetWrite(std::size_t firstRow, std::size_t lastRow, const CDeviceConf& before,
                           const std::string& passwordBefore, bool passwordChangedBefore) {
    for (std::size_t at = firstRow; at < writeRows.size(); ++at)
        writeRows[at].copy(before, deviceConf, writeRows[at].index);
    options.password = passwordBefore;
    passwordChanged = passwordChangedBefore;
    doubt.in = Doubt::In::Write;
    doubt.transmission = firstRow <= TransmissionRow && TransmissionRow <= lastRow;
    doubt.password = firstRow <= PasswordRow && PasswordRow <= lastRow;
}

// The device now holds the edited password: a later read keeps it, and the next login sends it.
void CManager::FollowDevicePassword() {
    // The password is sent even when it was not edited; this keeps passwordChanged for a real
    // change.
    if (options.password == editConf.password)
        return;
    options.password = editConf.password;
    passwordChanged = true;
}
