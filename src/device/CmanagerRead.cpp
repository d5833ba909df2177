// Reading every setting from the device into what the manager holds of it.
#include "device/Cmanager.h"

#include "platform/Cp1250.h"
#include "platform/NumberText.h"

#include <array>

namespace {
using Arguments = std::vector<std::string>;

// Stores an accepted reply into the record; false when an argument is not in its form.
using StoreReply = bool (*)(CDeviceConf& conf, int index, const Arguments& arguments);

struct ReadRow {
    const char* command;
    int index;     // appended to the command after a space; -1 for none
    int arguments; // the count an accepted reply carries; -1 for any
    int32_t progress;
    StoreReply store;
};

bool StoreNumberFlags(CDeviceConf& conf, int, const Arguments& arguments) {
    const std::string& flags = arguments[0];
    for (size_t i = 0; i < conf.numberFlags.size() && i < flags.size(); ++i)
        conf.numberFlags[i] = flags[i] == '1' ? 1 : 0;
    return true;
}

bool StoreBoundary(CDeviceConf& conf, int index, const Arguments& arguments) {
    conf.boundaries[index]->FromText(arguments[0]);
    return true;
}

bool StoreNotifyMask(CDeviceConf& conf, int, const Arguments& arguments) {
    const std::string& bits = arguments[0];
    conf.notifyMask = 0;
    for (size_t i = 0; i < 16 && i < bits.size(); ++i)
        if (bits[i] == '1')
            conf.notifyMask |= static_cast<uint16_t>(1u << i);
    return true;
}

// A slot the device answers with no number, or with more than one, is an empty slot.
bool StoreNumber(CDeviceConf& conf, int index, const Arguments& arguments) {
    conf.numbers[index] = arguments.size() == 1 ? arguments[0] : CDeviceConf::EmptyNumber;
    return true;
}

bool StoreTimeHole(CDeviceConf& conf, int, const Arguments& arguments) {
    int32_t seconds = 0;
    if (!platform::TextToInt(arguments[0], seconds))
        return false;
    conf.timeHole = seconds;
    return true;
}

// Stored one after the other: a field that does not convert keeps the fields after it old.
bool StoreTransmission(CDeviceConf& conf, int, const Arguments& arguments) {
    int32_t value = 0;
    if (!platform::TextToInt(arguments[0], value))
        return false;
    conf.stopBits = static_cast<uint8_t>(value);
    if (!platform::TextToInt(arguments[1], value))
        return false;
    conf.parity = static_cast<uint8_t>(value);
    if (!platform::TextToInt(arguments[2], value))
        return false;
    conf.baudRate = value;
    return true;
}

constexpr std::array<ReadRow, 11> readRows{{
    {"GANM", -1, 1, 9, StoreNumberFlags},
    {"GBND", 0, 1, 9, StoreBoundary},
    {"GBND", 1, 1, 9, StoreBoundary},
    {"GBND", 2, 1, 9, StoreBoundary},
    {"GBND", 3, 1, 9, StoreBoundary},
    {"GNMK", -1, 1, 9, StoreNotifyMask},
    {"GNUM", 0, -1, 9, StoreNumber},
    {"GNUM", 1, -1, 9, StoreNumber},
    {"GNUM", 2, -1, 9, StoreNumber},
    {"GTBN", -1, 1, 9, StoreTimeHole},
    {"GTPM", -1, 3, 10, StoreTransmission},
}};

std::string CommandLine(const ReadRow& row) {
    std::string line = row.command;
    if (row.index >= 0) {
        line += ' ';
        line += std::to_string(row.index);
    }
    return line;
}

const std::string& RefusalPrefix() {
    static const std::string prefix =
        platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t");
    return prefix;
}
} // namespace

bool CManager::ReadAll(std::string& report) {
    if (!loggedIn)
        return false;
    Arguments arguments;
    // Each reply is followed by its step, which carries its log line; a command's line and
    // anything else logged hand over on their own as before.
    holdReplyLog = true;
    struct Release {
        CManager& manager;
        ~Release() { manager.holdReplyLog = false; }
    } release{*this};
    for (const ReadRow& row : readRows) {
        std::string reply;
        if (!Exchange(CommandLine(row), reply))
            return false;
        int32_t status = ParseReply(reply, true, &arguments);
        bool accepted = status == StatusAccepted &&
                        (row.arguments < 0 || arguments.size() == size_t(row.arguments)) &&
                        row.store(deviceConf, row.index, arguments);
        if (!accepted)
            AppendNote(report, RefusalPrefix(), reply);
        StepProgress(row.progress);
    }
    editConf = deviceConf;
    editConf.password = options.password;
    return true;
}
