// The in-memory device end of the serial port.
#include "MemoryPort.h"

#include <algorithm>
#include <utility>

MemoryPort& MemoryPort::Instance() {
    static MemoryPort port;
    return port;
}

// Memory is given back, not kept for the next use: libFuzzer looks for leaks whenever a run
// ends with more blocks allocated than it began with.
void MemoryPort::Reset() {
    queue = std::string();
    written = std::string();
    answers = std::deque<std::string>();
    hangsUp = false;
    open = false;
}

void MemoryPort::Feed(std::string_view bytes) {
    queue.append(bytes);
}

void MemoryPort::AnswerLines(std::vector<std::string> lines) {
    answers.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

std::string MemoryPort::Take(std::size_t most) {
    const std::size_t count = std::min(most, queue.size());
    std::string taken = queue.substr(0, count);
    queue.erase(0, count);
    return taken;
}

// A line counts once its CR LF is written, as the device reads it.
void MemoryPort::Write(std::string_view bytes) {
    // A CR written last time may be completed by this write's LF.
    std::size_t at = written.empty() ? 0 : written.size() - 1;
    written.append(bytes);
    for (at = written.find("\r\n", at); at != std::string::npos;
         at = written.find("\r\n", at + 2)) {
        if (answers.empty())
            continue;
        queue += answers.front();
        answers.pop_front();
    }
}
