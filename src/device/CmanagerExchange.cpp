// The line framing of the device protocol and the hand-over of log lines and progress to the
// UI thread.
#include "device/Cmanager.h"

#include "ShownText.h"
#include "platform/Cp1250.h"
#include "platform/NumberText.h"
#include "platform/TThread.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

void StripFront(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

void StripBack(std::string_view& text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
}

bool EndsWithCrLf(const std::string& text) {
    const size_t size = text.size();
    return size >= 2 && text[size - 2] == '\r' && text[size - 1] == '\n';
}

const std::string& DiscardNote() {
    static const std::string note =
        platform::Utf8ToCp1250("Odrzucono bajty odebrane przed poleceniem: ");
    return note;
}

// The opening words of a refusal note, for the single commands, the read and the write.
const std::string& NotePrefix(int kind) {
    static const std::array<std::string, 3> prefixes = {
        platform::Utf8ToCp1250("Urządzenie odpowiedziało:\n\t"),
        platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t"),
        platform::Utf8ToCp1250("Na zapis  urządzenie odpowiedziało:\n\t"),
    };
    return prefixes.at(static_cast<std::size_t>(kind));
}
} // namespace

bool CManager::SendCommand(const std::string& line) {
    // A CR or LF inside the line would end it early and let the rest reach the device as a
    // command of its own; the pages never produce one, so only a corrupted record can.
    if (line.find_first_of("\r\n") != std::string::npos)
        return false;
    // What is still on the line belongs to no command of ours: it would become this reply.
    // After a reply of this operation it may also be that reply's own answer, with the reply
    // taken belonging to another command: then no further command goes out.
    if (lineUnsettled && !WaitForQuietLine(discardedUnlogged))
        return false;
    discardedUnlogged += port.DiscardInput();
    if (discardedUnlogged > 0) {
        LogDropped(std::exchange(discardedUnlogged, 0));
        if (replyTaken) {
            LoseStep(true);
            return false;
        }
    }
    Log(shown_text::MaskPasswordLine(line));
    lastCommand = line;
    lineUnsettled = true;
    const std::string framed = line + "\r\n";
    // The line cannot reach the device sooner than its bytes take from the start of the write.
    lineSentAt = port.Now() + WireTime(framed.size(), port.BaudRate());
    ++linesWritten;
    return port.Write(framed);
}

void CManager::LogDropped(std::size_t count) {
    if (count > 0)
        Log(DiscardNote() + std::to_string(count));
}

CManager::Operation::Operation(CManager& manager) : manager(manager) {
    manager.doubt = Doubt{};
    manager.inOperation = true;
    manager.replyTaken = std::exchange(manager.loginUnconfirmed, false);
    manager.lastReplyMisfit = false;
    manager.stepLost = false;
    manager.lostAtPrevious = false;
}

// A command sent on its own afterwards is no step of an operation.
CManager::Operation::~Operation() {
    manager.inOperation = false;
    manager.replyTaken = false;
}

void CManager::LoseStep(bool atPrevious) {
    if (stepLost)
        return;
    stepLost = true;
    lostAtPrevious = atPrevious;
}

bool CManager::CheckMisfit() {
    std::size_t dropped = 0;
    const bool waited = WaitForQuietLine(dropped);
    lineUnsettled = !waited;
    LogDropped(dropped);
    if (dropped > 0)
        LoseStep(false);
    else if (lastReplyMisfit)
        LoseStep(true);
    lastReplyMisfit = true;
    return waited;
}

int32_t CManager::QuietMilliseconds(int32_t baudRate) {
    return std::max(QuietMinimumMs, WireMilliseconds(QuietByteTimes, baudRate));
}

std::chrono::microseconds CManager::WireTime(std::size_t bytes, int32_t baudRate) {
    if (baudRate <= 0)
        return {};
    return std::chrono::microseconds(static_cast<int64_t>(bytes) * BitsPerByte * 1'000'000 /
                                     baudRate);
}

int32_t CManager::WireMilliseconds(std::size_t bytes, int32_t baudRate) {
    if (baudRate <= 0)
        return 0;
    const auto bits = static_cast<int64_t>(bytes) * BitsPerByte * 1000;
    return static_cast<int32_t>(std::min<int64_t>((bits + baudRate - 1) / baudRate, INT32_MAX));
}

// Quiet is counted from the end of our own last line on the wire: a reply cannot start before
// it. Gives false on a stop request, or when the port's own read timeout could not be put back;
// a failed read ends the wait, and the write that follows tells whether the line is still there.
bool CManager::WaitForQuietLine(std::size_t& discarded) {
    using namespace std::chrono;
    const int32_t usual = port.ReadTimeout();
    const int32_t quiet = QuietMilliseconds(port.BaudRate());
    const auto stillSending = ceil<milliseconds>(lineSentAt - port.Now()).count();
    int32_t wait = quiet + static_cast<int32_t>(std::max<int64_t>(stillSending, 0));
    bool stopped = false;
    char bytes[256];
    while (!(stopped = StopRequested()) && port.SetReadTimeout(wait)) {
        unsigned received = 0;
        const bool read = port.Read(bytes, sizeof bytes, received);
        discarded += received;
        if (!read || received == 0)
            break;
        wait = quiet;
    }
    return port.SetReadTimeout(usual) && !stopped;
}

bool CManager::ReceiveReply(std::string& reply) {
    std::string gathered;
    gathered.reserve(64);
    std::chrono::steady_clock::time_point begunAt{};
    for (;;) {
        if (StopRequested())
            return false;
        char byte = 0;
        unsigned received = 0;
        if (!port.Read(&byte, 1, received))
            return false;
        if (received == 0) {
            reply = gathered;
            LogReceived(gathered);
            return false;
        }
        if (gathered.empty())
            begunAt = port.Now();
        gathered.push_back(byte);
        // Only the newest byte can complete the first CR LF.
        if (!EndsWithCrLf(gathered))
            continue;
        if (IsEcho(gathered)) {
            LogReceived(gathered);
            gathered.clear();
            continue;
        }
        if (begunAt < lineSentAt) {
            bool failed = false;
            if (DropsEarlyLine(gathered, begunAt, failed))
                continue;
            if (failed)
                return false;
        }
        LogReceived(gathered);
        reply = gathered;
        lineUnsettled = ParseReply(reply, false, nullptr) == 0;
        replyTaken = inOperation;
        loginUnconfirmed = loginUnconfirmed && inOperation;
        return true;
    }
}

// A line that began before the device could have had the command answers something earlier:
// the replies are in doubt, from the one before if it was taken in this operation. Only a peer
// faster than the baud rate, a pseudo-terminal, can answer that soon, and there every reply does:
// a line that came faster than the wire carries it, with nothing after it, is the reply all the
// same. `failed` tells a stop request or a failed read.
bool CManager::DropsEarlyLine(std::string& gathered, std::chrono::steady_clock::time_point& begunAt,
                              bool& failed) {
    const bool paced = port.Now() - begunAt >= WireTime(gathered.size() - 1, port.BaudRate()) / 2;
    char byte = 0;
    if (!paced && !ByteFollows(byte, failed))
        return false;
    LogDropped(gathered.size());
    LoseStep(replyTaken);
    gathered.clear();
    if (!paced) {
        gathered.push_back(byte);
        begunAt = port.Now();
    }
    return true;
}

// Waits for one more byte until the line has been quiet for QuietMilliseconds after the command
// could have reached the device. `failed` tells a stop request or a failed read from a quiet line.
bool CManager::ByteFollows(char& byte, bool& failed) {
    using namespace std::chrono;
    const int32_t usual = port.ReadTimeout();
    const auto stillSending = ceil<milliseconds>(lineSentAt - port.Now()).count();
    const int32_t wait = QuietMilliseconds(port.BaudRate()) +
                         static_cast<int32_t>(std::max<int64_t>(stillSending, 0));
    unsigned received = 0;
    failed = StopRequested() || !port.SetReadTimeout(wait) || !port.Read(&byte, 1, received);
    failed = !port.SetReadTimeout(usual) || failed;
    return !failed && received == 1;
}

bool CManager::IsEcho(const std::string& line) const {
    return !lastCommand.empty() && line.size() == lastCommand.size() + 2 &&
           line.compare(0, lastCommand.size(), lastCommand) == 0;
}

bool CManager::StopRequested() const {
    return worker != nullptr && worker->Terminated();
}

int32_t CManager::ParseReply(const std::string& reply, bool collect,
                             std::vector<std::string>* arguments) {
    size_t space = reply.find(' ');
    if (space == std::string::npos)
        return 0;
    int32_t status = 0;
    if (!platform::TextToInt(std::string_view(reply).substr(0, space), status))
        return 0;
    if (!collect || arguments == nullptr)
        return status;
    arguments->clear();
    std::string_view rest = std::string_view(reply).substr(space + 1);
    StripFront(rest);
    StripBack(rest);
    for (size_t next = rest.find(' '); next != std::string_view::npos; next = rest.find(' ')) {
        arguments->emplace_back(rest.substr(0, next));
        rest.remove_prefix(next + 1);
        StripFront(rest);
    }
    if (!rest.empty())
        arguments->emplace_back(rest);
    return status;
}

std::string CManager::Shown(const std::string& line) const {
    if (shown_text::IsPasswordLine(line))
        return shown_text::MaskPasswordLine(line);
    if (shown_text::IsPasswordLine(lastCommand))
        return shown_text::MaskAnswer(line);
    return line;
}

void CManager::LogReceived(const std::string& line) {
    Log(Shown(line));
}

void CManager::Log(const std::string& text) {
    logLine = shown_text::BoundForLog(text, text.size());
    if (worker != nullptr)
        worker->Synchronize([this] { AppendLogLine(); });
    else
        AppendLogLine();
}

void CManager::StepProgress(int32_t amount) {
    progressStep = amount;
    if (worker != nullptr)
        worker->Synchronize([this] { AdvanceProgressBar(); });
    else
        AdvanceProgressBar();
}

void CManager::AppendLogLine() {
    if (logSink != nullptr)
        logSink->AppendLine(logLine);
}

void CManager::AdvanceProgressBar() {
    if (progressBar != nullptr)
        progressBar->StepBy(progressStep);
}

bool CManager::Exchange(const std::string& line, std::string& reply) {
    return SendCommand(line) && ReceiveReply(reply);
}

void CManager::AppendNote(std::string& report, NoteFor kind, const std::string& reply) const {
    report += NotePrefix(static_cast<int>(kind));
    report += shown_text::BoundForNote(Shown(reply));
    report += '\n';
}
