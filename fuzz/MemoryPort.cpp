// The in-memory device end of the serial port, on its own clock.
#include "MemoryPort.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int64_t BitsPerByte = 10; // start, eight data bits, stop
} // namespace

MemoryPort& MemoryPort::Instance() {
    static MemoryPort port;
    return port;
}

// Memory is given back, not kept for the next use: libFuzzer looks for leaks whenever a run
// ends with more blocks allocated than it began with.
void MemoryPort::Reset() {
    now = {};
    baudRate = 9600;
    queue = std::deque<Arrival>();
    deviceFree = {};
    portFree = {};
    goneAt.reset();
    written = std::string();
    linesReached = std::vector<Clock::time_point>();
    sentLines = std::vector<SentLine>();
    answers = std::deque<Answer>();
    open = false;
}

MemoryPort::Duration MemoryPort::ByteTime() const {
    return Duration(BitsPerByte * 1'000'000'000 / std::max(baudRate, 1));
}

void MemoryPort::Open(int32_t baud) {
    baudRate = baud;
    open = true;
}

void MemoryPort::Feed(std::string_view bytes) {
    for (char byte : bytes)
        queue.push_back({now, byte});
    deviceFree = std::max(deviceFree, now);
}

void MemoryPort::AnswerWith(std::vector<Answer> list) {
    answers.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
}

void MemoryPort::AnswerLines(const std::vector<std::string>& lines) {
    std::vector<Answer> list;
    for (const std::string& line : lines)
        list.push_back({line});
    AnswerWith(std::move(list));
}

void MemoryPort::HangUpWhenDrained() {
    goneAt = queue.empty() ? now : std::max(now, queue.back().at);
}

std::string MemoryPort::TakeArrived(std::size_t most) {
    std::string taken;
    while (taken.size() < most && !queue.empty() && queue.front().at <= now) {
        taken += queue.front().byte;
        queue.pop_front();
    }
    return taken;
}

std::optional<MemoryPort::Clock::time_point> MemoryPort::NextArrival() const {
    if (queue.empty())
        return std::nullopt;
    return queue.front().at;
}

void MemoryPort::WaitUntil(Clock::time_point moment) {
    now = std::max(now, moment);
}

// The bytes go out one after another from now, or after what is still on the line; a line
// counts once its CR LF has reached the device.
bool MemoryPort::Write(std::string_view bytes) {
    if (goneAt && *goneAt <= now)
        return false;
    Clock::time_point reached = std::max(now, portFree);
    // A CR written last time may be completed by this write's LF.
    bool afterCr = !written.empty() && written.back() == '\r';
    for (char byte : bytes) {
        reached += ByteTime();
        written += byte;
        const bool lineEnd = afterCr && byte == '\n';
        afterCr = byte == '\r';
        if (!lineEnd)
            continue;
        linesReached.push_back(reached);
        if (answers.empty())
            continue;
        const Answer answer = std::move(answers.front());
        answers.pop_front();
        Send(answer, reached);
    }
    portFree = reached;
    return true;
}

// The device's line carries one byte at a time: an answer waits for the one before it.
void MemoryPort::Send(const Answer& answer, Clock::time_point reached) {
    Clock::time_point at = std::max(reached + answer.start, deviceFree);
    if (goneAt && at >= *goneAt)
        return; // a device that went away sends nothing more
    const std::size_t answerTo = linesReached.size() - 1;
    bool lineOpen = false;
    for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
        if (i == answer.pauseAt)
            at += answer.pause;
        at += ByteTime();
        queue.push_back({at, answer.bytes[i]});
        if (!lineOpen)
            sentLines.push_back({"", answerTo, at, at});
        lineOpen = true;
        SentLine& line = sentLines.back();
        line.text += answer.bytes[i];
        line.ends = at;
        lineOpen = !(answer.bytes[i] == '\n' && line.text.size() >= 2 &&
                     line.text[line.text.size() - 2] == '\r');
    }
    deviceFree = at;
    if (answer.hangUp)
        goneAt = std::max(at, reached);
}
