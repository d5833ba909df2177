// What a scripted device sends for each command line, and what the reply reader must make of
// it, worked out apart from the serial code. The input is cut at NUL bytes (which the port drops
// anyway) into one part per command line; a part's first byte says when and how its answer
// comes, the rest is what the device sends. An answer's first line is the reply, after any lines
// that repeat the command.
#pragma once

#include "MemoryPort.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AnswerModel {
public:
    // When the answer begins, counted from the moment its command has reached the device.
    enum class Start : uint8_t {
        OnTime, // at once
        Early,  // a few byte times before the command can have arrived
        Slow,   // half the read timeout later
        Late,   // past the read timeout, before twice it
    };
    // A pause of the device after the given number of its lines.
    enum class Pause : uint8_t {
        None,
        Short,       // shorter than a quiet line: the next line comes right after
        Long,        // a few quiet times, within the read timeout
        PastTimeout, // longer than the read timeout
    };
    struct Scripted {
        std::string bytes;
        Start start = Start::OnTime;
        Pause pause = Pause::None;
        std::size_t pauseAfterLines = 1;
        bool hangUp = false; // the device goes away once it has sent the answer
    };

    // An input of the read and write targets: the first part's first byte picks the baud rate,
    // the rest of that part is the target's own, and every other part is an answer.
    struct Input {
        int32_t baudRate = 9600;
        std::string own;
        std::vector<Scripted> answers;
    };

    // The parts cut at NUL bytes.
    static std::vector<std::string> Split(const uint8_t* data, std::size_t size);
    static Input Parse(const uint8_t* data, std::size_t size);
    // A part as an answer: an empty part is silence, on time.
    static Scripted Script(const std::string& part);
    static std::vector<Scripted> Script(const std::vector<std::string>& parts);
    // How long the line must stay silent to count as quiet: max(20 ms, 10 byte times).
    static MemoryPort::Duration Quiet(int32_t baudRate);

    AnswerModel(std::vector<Scripted> answers, int32_t baudRate, int32_t timeoutMs);

    // The answers as the in-memory port sends them, handed to the port.
    std::vector<MemoryPort::Answer> ForPort() const;
    void Deliver() const { MemoryPort::Instance().AnswerWith(ForPort()); }

    // The reply line the next command gets when the answers so far were all clean, or none when
    // the answer completes no line but echoes (a timeout). Moves on to the next answer.
    std::optional<std::string> NextReply(const std::string& command);
    // Whether the next answer, to `command`, holds nothing that a reader could take for another
    // command's: it comes within the read timeout, in echoes and one line with nothing after it,
    // and it is not paced past the read timeout before its reply ends.
    bool NextIsClean(const std::string& command) const;
    // Whether the next answer's reply line begins before its command can have reached the
    // device: an early answer that does not open with an echo.
    bool NextBeginsEarly(const std::string& command) const;
    // Whether the answer last used hangs up the device.
    bool LastHangsUp() const { return next > 0 && answers[next - 1].hangUp; }
    // Whether any answer used so far hangs up the device.
    bool HungUp() const;
    bool AnswersLeft() const { return next < answers.size(); }
    std::size_t Used() const { return next; }
    // Follows the port after an exchange the model does not predict: `used` answers are out.
    void SetUsed(std::size_t used) { next = used < answers.size() ? used : answers.size(); }
    // Once an answer that is not clean is out, its bytes may meet any later command.
    bool Predictable() const { return predictable; }
    void StopPredicting() { predictable = false; }

private:
    std::vector<Scripted> answers;
    int32_t baudRate;
    int32_t timeoutMs;
    std::size_t next = 0;
    bool predictable = true;
};
