// The device end of the in-memory serial port that the fuzz targets link in place of a real one.
// It keeps a clock of its own: bytes take their wire time at the port's baud rate in both
// directions, and a read that waits moves the clock on instead of sleeping. Every command line
// written releases the next answer, which the device sends when its schedule says.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MemoryPort {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;

    // What the device sends for one command line, and when.
    struct Answer {
        std::string bytes;
        // From the moment the command's last byte reached the device to the moment the device
        // starts sending; a negative start began while the command was still on the wire.
        Duration start{};
        // The device stops for `pause` before byte `pauseAt` of the answer.
        std::size_t pauseAt = std::string::npos;
        Duration pause{};
        bool hangUp = false; // the device goes away once the answer is out
    };

    // One line as the device sent it, for telling whose answer a reply was.
    struct SentLine {
        std::string text;         // CR LF included when the line has one
        std::size_t answerTo;     // the command line, counted from 0, that released it
        Clock::time_point begins; // when its first byte arrived at the port
        Clock::time_point ends;   // when its last byte arrived at the port
    };

    static MemoryPort& Instance();

    // Closed, at time zero, nothing queued, written or scheduled.
    void Reset();
    // Bytes already in the driver, there now (parity marks included when the port checks parity).
    void Feed(std::string_view bytes);
    // Each command line written (ended by CR LF) releases the next of these; none are left once
    // used up.
    void AnswerWith(std::vector<Answer> answers);
    // Each answer sent as soon as its command has arrived.
    void AnswerLines(const std::vector<std::string>& answers);
    // The device is gone once everything scheduled so far has arrived.
    void HangUpWhenDrained();

    const std::string& Written() const { return written; }
    bool IsOpen() const { return open; }
    Clock::time_point Now() const { return now; }
    Duration ByteTime() const;
    // When each command line written so far reached the device, in order.
    const std::vector<Clock::time_point>& LinesReached() const { return linesReached; }
    const std::vector<SentLine>& SentLines() const { return sentLines; }

    // The port's side, used by the memory backend of RS232.
    void Open(int32_t baudRate);
    void Close() { open = false; }
    // Up to `most` of the bytes that have arrived by now, oldest first.
    std::string TakeArrived(std::size_t most);
    // When the next byte arrives; none when the device sends nothing more.
    std::optional<Clock::time_point> NextArrival() const;
    // When the device went or goes away, if it does.
    std::optional<Clock::time_point> GoneAt() const { return goneAt; }
    void WaitUntil(Clock::time_point moment);
    // False once the device is gone: nothing it would read is kept then.
    bool Write(std::string_view bytes);

private:
    struct Arrival {
        Clock::time_point at;
        char byte;
    };

    MemoryPort() = default;
    void Send(const Answer& answer, Clock::time_point reached);

    Clock::time_point now{};
    int32_t baudRate = 9600;
    std::deque<Arrival> queue;
    Clock::time_point deviceFree{}; // when the device's line is free for its next byte
    Clock::time_point portFree{};   // when the port's line is free for the next byte written
    std::optional<Clock::time_point> goneAt;
    std::string written;
    std::vector<Clock::time_point> linesReached;
    std::vector<SentLine> sentLines;
    std::deque<Answer> answers;
    bool open = false;
};
