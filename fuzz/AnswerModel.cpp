// The reference of the answers a scripted device produces.
#include "AnswerModel.h"

#include "link/PortRules.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace {
// At 9600 baud a byte lasts 10 * 1,000,000,000 / 9600 = 1,041,666 ns. The 64-bit type keeps such
// products from overflowing.
constexpr int64_t BitsPerByte = 10;

// Where the device pauses: after the given number of its CR LF, if it sends that many.
std::size_t PauseAt(const AnswerModel::Scripted& answer) {
    // npos stands for no pause here and in the two returns below, so callers need only one test.
    if (answer.pause == AnswerModel::Pause::None)
        return std::string::npos;
    std::size_t at = 0;
    for (std::size_t line = 0; line < answer.pauseAfterLines; ++line) {
        const std::size_t end = answer.bytes.find("\r\n", at);
        if (end == std::string::npos)
            return std::string::npos;
        at = end + 2;
    }
    // A pause after the last byte would part nothing, so it counts as none: "OK\r\n" with one line
    // before the pause gives at = 4, which is the size.
    return at < answer.bytes.size() ? at : std::string::npos;
}
} // namespace

// The list starts with one empty part, so even an input of no bytes yields a part and Parse may
// call front(). Two NULs in a row give an empty part, which is a silent answer.
std::vector<std::string> AnswerModel::Split(const uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

namespace {
// The match is exact and case-sensitive, so callers must pass just the four characters.
bool IsCommandWord(const std::string& text) {
    static const std::array<const char*, 16> words{"EXIT", "GANM", "GBND", "GNMK", "GNUM", "GTBN",
                                                   "GTPM", "PASS", "SANM", "SAVE", "SBND", "SNMK",
                                                   "SNUM", "SPAS", "STBN", "STPM"};
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return text == word; });
}
} // namespace

AnswerModel::Input AnswerModel::Parse(const uint8_t* data, std::size_t size) {
    std::vector<std::string> parts = Split(data, size);
    Input input;
    // This refers into `parts`, so all use of it must come before the erase below. An empty first
    // part leaves the default 9600 baud and an empty `own`.
    const std::string& setup = parts.front();
    if (!setup.empty()) {
        // The cast keeps bytes above 127 from becoming negative, and the remainder keeps the index
        // inside the table.
        const auto pick = static_cast<unsigned char>(setup[0]) % PortBaudRates.size();
        input.baudRate = PortBaudRates[pick];
        input.own = setup.substr(1);
    }
    parts.erase(parts.begin());
    input.answers = Script(parts);
    return input;
}

// The first byte: bits 0-1 the start, 2-3 the pause, 4-5 the lines before it, 6 a hang-up.
AnswerModel::Scripted AnswerModel::Script(const std::string& part) {
    Scripted answer;
    if (part.empty())
        return answer;
    // For example, 0x56 gives start 2 (Slow), pause 1 (Short), 1 + 1 = 2 lines before the pause,
    // and a hang-up. Bit 7 is ignored.
    const auto code = static_cast<unsigned char>(part[0]);
    answer.bytes = part.substr(1);
    // The log tells the program's own lines from the device's by their words: a device does not
    // send its notes, nor a command word but in a first line that repeats a command.
    std::size_t echoEnd = 0;
    // The whole first line is spared when it opens with a command word, but only if it ends in CR
    // LF; otherwise masking starts at 0.
    if (answer.bytes.size() >= 4 && IsCommandWord(answer.bytes.substr(0, 4))) {
        const std::size_t lineEnd = answer.bytes.find("\r\n");
        echoEnd = lineEnd == std::string::npos ? 0 : lineEnd + 2;
    }
    // One character is overwritten and the length stays, so line ends and later positions do not
    // move: "GNUM 1\r\nSAVE" becomes "GNUM 1\r\n?AVE".
    for (std::size_t at = echoEnd; at + 4 <= answer.bytes.size(); ++at)
        if (IsCommandWord(answer.bytes.substr(at, 4)))
            answer.bytes[at] = '?';
    // These words are masked in the spared first line too. The search resumes at the same index,
    // where the '?' no longer matches, so it ends.
    for (const char* word : {"Odrzucono", "Ponowny"})
        for (std::size_t at = 0; (at = answer.bytes.find(word, at)) != std::string::npos;)
            answer.bytes[at] = '?';
    // Two bits give 0 to 3, which are just the four values of each enum, so any byte makes a valid
    // answer.
    answer.start = static_cast<Start>(code & 3);
    answer.pause = static_cast<Pause>((code >> 2) & 3);
    answer.pauseAfterLines = 1 + ((code >> 4) & 3);
    answer.hangUp = (code & 0x40) != 0;
    return answer;
}

std::vector<AnswerModel::Scripted> AnswerModel::Script(const std::vector<std::string>& parts) {
    std::vector<Scripted> answers;
    for (const std::string& part : parts)
        answers.push_back(Script(part));
    return answers;
}

// At 9600 baud ten bytes take about 10.4 ms, so the 20 ms floor holds; at 1200 they take about
// 83.3 ms and win. The inner max avoids dividing by zero.
MemoryPort::Duration AnswerModel::Quiet(int32_t baud) {
    using namespace std::chrono;
    const MemoryPort::Duration tenBytes(10 * BitsPerByte * 1'000'000'000 / std::max(baud, 1));
    return std::max<MemoryPort::Duration>(milliseconds(20), tenBytes);
}

AnswerModel::AnswerModel(std::vector<Scripted> list, int32_t baud, int32_t timeout)
    : answers(std::move(list)), baudRate(baud), timeoutMs(timeout) {}

// Builds a new list in the order of the answers and leaves `next` alone, so the port's script and
// the model's predictions start from the same answers.
std::vector<MemoryPort::Answer> AnswerModel::ForPort() const {
    using namespace std::chrono;
    const MemoryPort::Duration byteTime(BitsPerByte * 1'000'000'000 / std::max(baudRate, 1));
    const MemoryPort::Duration timeout = milliseconds(timeoutMs);
    const MemoryPort::Duration quiet = Quiet(baudRate);
    std::vector<MemoryPort::Answer> list;
    for (const Scripted& answer : answers) {
        MemoryPort::Answer sent{answer.bytes};
        switch (answer.start) {
        case Start::OnTime:
            break;
        case Start::Early:
            // A negative start lies before the moment the command has arrived, about 4.2 ms before
            // it at 9600 baud.
            sent.start = -4 * byteTime;
            break;
        case Start::Slow:
            sent.start = timeout / 2;
            break;
        case Start::Late:
            // With a timeout of 1000 ms this is 1500 ms.
            sent.start = timeout + timeout / 2;
            break;
        }
        // This may be npos although a pause length is set below, when the answer has too few lines
        // or ends where the pause would fall.
        sent.pauseAt = PauseAt(answer);
        switch (answer.pause) {
        case Pause::None:
            break;
        case Pause::Short:
            sent.pause = quiet / 4;
            break;
        case Pause::Long:
            sent.pause = 3 * quiet;
            break;
        case Pause::PastTimeout:
            // The added quiet time puts the pause clearly beyond the timeout, not right on it.
            sent.pause = timeout + quiet;
            break;
        }
        sent.hangUp = answer.hangUp;
        list.push_back(std::move(sent));
    }
    return list;
}

std::optional<std::string> AnswerModel::NextReply(const std::string& command) {
    if (next == answers.size())
        return std::nullopt;
    // The answer is used up even if no reply is found in it, as a command that times out has still
    // had its answer.
    const std::string& answer = answers[next++].bytes;
    const std::string echo = command + "\r\n";
    for (std::size_t start = 0;;) {
        const std::size_t end = answer.find("\r\n", start);
        if (end == std::string::npos)
            return std::nullopt;
        std::string line = answer.substr(start, end + 2 - start);
        // Lines are compared with their CR LF, and the reply is returned with it. After "GNUM 1",
        // the answer "GNUM 1\r\nOK\r\n" gives "OK\r\n"; an unfinished tail gives none.
        if (line != echo)
            return line;
        start = end + 2;
    }
}

// Only looks at the next answer, so it must be asked before NextReply moves past it.
bool AnswerModel::NextIsClean(const std::string& command) const {
    if (next == answers.size())
        return true; // silence: the reply does not come
    const Scripted& answer = answers[next];
    if (answer.start == Start::Late)
        return false;
    const std::string echo = command + "\r\n";
    std::size_t start = 0;
    // `start` moves by whole matched echoes and so cannot pass the end, where compare would throw.
    // At the end the empty rest differs from the echo and the loop stops.
    while (answer.bytes.compare(start, echo.size(), echo) == 0)
        start += echo.size();
    // Every byte comes within the read timeout of the one before it, or some come too late.
    const bool paced = answer.pause != Pause::PastTimeout || PauseAt(answer) == std::string::npos;
    // For "OK\r\n" the end is 2 and 2 + 2 is the size, so it is clean; "OK\r\nX" leaves a byte
    // over for a later command and is not.
    const std::size_t end = answer.bytes.find("\r\n", start);
    // An unfinished line is read up to the timeout; a finished one must be the last.
    return paced && (end == std::string::npos || end + 2 == answer.bytes.size());
}

bool AnswerModel::NextBeginsEarly(const std::string& command) const {
    // With position 0, rfind looks for the echo only at the very start of the answer.
    return next < answers.size() && answers[next].start == Start::Early &&
           answers[next].bytes.rfind(command + "\r\n", 0) != 0;
}

bool AnswerModel::HungUp() const {
    // The range stops before `next`, so answers still to come do not count, and before the first
    // command the result is false.
    return std::any_of(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(next),
                       [](const Scripted& answer) { return answer.hangUp; });
}
