// The device end of the in-memory serial port that the fuzz targets link in place of a real one:
// bytes the device has sent wait in a queue, and every line written can release the next answer.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class MemoryPort {
public:
    static MemoryPort& Instance();

    // Closed, nothing queued, nothing written, no answers, an empty queue reads as a timeout.
    void Reset();
    // Bytes as the driver hands them over (parity marks included when the port checks parity).
    void Feed(std::string_view bytes);
    // Each line written (ended by CR LF) queues the next of these; none are left once used up.
    void AnswerLines(std::vector<std::string> answers);
    // The device is gone once the queue runs dry: the next read fails instead of timing out.
    void HangUpWhenDrained(bool hangUp) { hangsUp = hangUp; }

    const std::string& Written() const { return written; }
    bool IsOpen() const { return open; }

    // The port's side, used by the memory backend of RS232.
    void Open() { open = true; }
    void Close() { open = false; }
    bool Drained() const { return queue.empty(); }
    bool HangsUp() const { return hangsUp; }
    // Up to `most` queued bytes, oldest first.
    std::string Take(std::size_t most);
    void Write(std::string_view bytes);

private:
    MemoryPort() = default;

    std::string queue;
    std::string written;
    std::deque<std::string> answers;
    bool hangsUp = false;
    bool open = false;
};
