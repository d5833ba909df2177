// Reading every setting from the device into what the manager holds of it.
#include "device/Cmanager.h"

#include "platform/Cp1250.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <array>

namespace {
using Arguments = std::vector<std::string>;

// Whether an accepted reply's arguments are in the form its command gives them.
using FitsReply = bool (*)(const CDeviceConf& conf, int index, const Arguments& arguments);
// Stores an accepted reply that fits into the record.
using StoreReply = void (*)(CDeviceConf& conf, int index, const Arguments& arguments);

struct ReadRow {
    const char* command;
    int index; // appended to the command after a space; -1 for none
    int32_t progress;
    FitsReply fits;
    StoreReply store;
};

bool OfBits(const std::string& text, std::size_t longest) {
    return !text.empty() && text.size() <= longest &&
           text.find_first_not_of("01") == std::string::npos;
}

bool Integers(const Arguments& arguments, std::size_t count) {
    int32_t value = 0;
    return arguments.size() == count &&
           std::all_of(arguments.begin(), arguments.end(),
                       [&](const std::string& text) { return platform::TextToInt(text, value); });
}

bool FitsNumberFlags(const CDeviceConf& conf, int, const Arguments& arguments) {
    return arguments.size() == 1 && OfBits(arguments[0], conf.numberFlags.size());
}

void StoreNumberFlags(CDeviceConf& conf, int, const Arguments& arguments) {
    const std::string& flags = arguments[0];
    for (size_t i = 0; i < flags.size(); ++i)
        conf.numberFlags[i] = flags[i] == '1' ? 1 : 0;
}

bool FitsBoundary(const CDeviceConf& conf, int index, const Arguments& arguments) {
    return arguments.size() == 1 && conf.boundaries[index]->FitsText(arguments[0]);
}

void StoreBoundary(CDeviceConf& conf, int index, const Arguments& arguments) {
    conf.boundaries[index]->FromText(arguments[0]);
}

constexpr std::size_t MaskLetters = 16;

bool FitsNotifyMask(const CDeviceConf&, int, const Arguments& arguments) {
    return arguments.size() == 1 && OfBits(arguments[0], MaskLetters);
}

void StoreNotifyMask(CDeviceConf& conf, int, const Arguments& arguments) {
    const std::string& bits = arguments[0];
    conf.notifyMask = 0;
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            conf.notifyMask |= static_cast<uint16_t>(1u << i);
}

// A control byte, or a byte that Windows-1250 gives no character, would show as nothing.
bool Shows(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const char16_t shown = platform::Cp1250ToUnicode(static_cast<unsigned char>(c));
        return shown >= 0x20 && (shown < 0x7f || shown > 0x9f);
    });
}

bool FitsNumber(const CDeviceConf&, int, const Arguments& arguments) {
    return std::all_of(arguments.begin(), arguments.end(), Shows);
}

// A slot the device answers with no number, or with more than one, is an empty slot.
void StoreNumber(CDeviceConf& conf, int index, const Arguments& arguments) {
    conf.numbers[index] = arguments.size() == 1 ? arguments[0] : CDeviceConf::EmptyNumber;
}

bool FitsTimeHole(const CDeviceConf&, int, const Arguments& arguments) {
    return Integers(arguments, 1);
}

void StoreTimeHole(CDeviceConf& conf, int, const Arguments& arguments) {
    platform::TextToInt(arguments[0], conf.timeHole);
}

bool FitsTransmission(const CDeviceConf&, int, const Arguments& arguments) {
    return Integers(arguments, 3);
}

// Stored without a range limit: the one-byte fields keep the low eight bits.
void StoreTransmission(CDeviceConf& conf, int, const Arguments& arguments) {
    int32_t value = 0;
    platform::TextToInt(arguments[0], value);
    conf.stopBits = static_cast<uint8_t>(value);
    platform::TextToInt(arguments[1], value);
    conf.parity = static_cast<uint8_t>(value);
    platform::TextToInt(arguments[2], conf.baudRate);
}

constexpr std::array<ReadRow, 11> readRows{{
    {"GANM", -1, 9, FitsNumberFlags, StoreNumberFlags},
    {"GBND", 0, 9, FitsBoundary, StoreBoundary},
    {"GBND", 1, 9, FitsBoundary, StoreBoundary},
    {"GBND", 2, 9, FitsBoundary, StoreBoundary},
    {"GBND", 3, 9, FitsBoundary, StoreBoundary},
    {"GNMK", -1, 9, FitsNotifyMask, StoreNotifyMask},
    {"GNUM", 0, 9, FitsNumber, StoreNumber},
    {"GNUM", 1, 9, FitsNumber, StoreNumber},
    {"GNUM", 2, 9, FitsNumber, StoreNumber},
    {"GTBN", -1, 9, FitsTimeHole, StoreTimeHole},
    {"GTPM", -1, 10, FitsTransmission, StoreTransmission},
}};

std::string CommandLine(const ReadRow& row) {
    std::string line = row.command;
    if (row.index >= 0) {
        line += ' ';
        line += std::to_string(row.index);
    }
    return line;
}

const std::string& RetryLine() {
    static const std::string line = platform::Utf8ToCp1250("Ponowny odczyt");
    return line;
}
} // namespace

// Replies that may belong to other commands leave nothing behind: the read starts again once
// from a quiet line, and a second such read keeps what the records held before it.
bool CManager::ReadAll(std::string& report) {
    if (!loggedIn)
        return false;
    const Operation operation(*this);
    const bool loginInQuestion = replyTaken;
    const CDeviceConf before = deviceConf;
    const std::size_t notesBefore = report.size();
    for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
        int32_t progressed = 0;
        const RowsEnd end = ReadRows(report, progressed);
        if (end == RowsEnd::Done) {
            editConf = deviceConf;
            editConf.password = options.password;
            return true;
        }
        if (end == RowsEnd::Failed && !stepLost)
            return false;
        deviceConf = before;
        report.resize(notesBefore);
        // Stray bytes before the first reply put the login's own answer in doubt.
        if (loginInQuestion && attempt == 0 && progressed == 0 && lostAtPrevious) {
            loggedIn = false;
            doubt.in = Doubt::In::Login;
            return false;
        }
        if (end == RowsEnd::Failed || attempt + 1 == ReadAttempts)
            break;
        std::size_t dropped = 0;
        const bool quiet = WaitForQuietLine(dropped);
        LogDropped(dropped);
        if (!quiet)
            return false;
        Log(RetryLine());
        if (progressed > 0)
            StepProgress(-progressed);
        replyTaken = false;
        lastReplyMisfit = false;
        stepLost = false;
    }
    doubt.in = Doubt::In::Read;
    return false;
}

CManager::RowsEnd CManager::ReadRows(std::string& report, int32_t& progressed) {
    Arguments arguments;
    for (const ReadRow& row : readRows) {
        std::string reply;
        const bool answered = Exchange(CommandLine(row), reply);
        if (stepLost)
            return RowsEnd::OutOfStep;
        if (!answered)
            return RowsEnd::Failed;
        const int32_t status = ParseReply(reply, true, &arguments);
        if (status == StatusAccepted && row.fits(deviceConf, row.index, arguments)) {
            row.store(deviceConf, row.index, arguments);
            ReplyFitted();
        } else {
            AppendNote(report, NoteFor::Read, reply);
            // A refusal is an answer any command can get; anything else is a misfit.
            if (status != StatusAccepted && status != 0)
                ReplyFitted();
            else if (!CheckMisfit())
                return RowsEnd::Failed;
            if (stepLost)
                return RowsEnd::OutOfStep;
        }
        StepProgress(row.progress);
        progressed += row.progress;
    }
    return RowsEnd::Done;
}
