// What a device that answers each command line with the next of a list of answers makes the
// reply reader see, worked out apart from the serial code: an answer's first line is the reply,
// after any lines that repeat the command; whatever follows it is thrown away before the next
// command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AnswerModel {
public:
    explicit AnswerModel(std::vector<std::string> answers);

    // The input cut at NUL bytes, which the port drops anyway: one answer per command line.
    static std::vector<std::string> Split(const uint8_t* data, std::size_t size);

    // The reply line that `command` gets, or none when its answer completes no line but echoes.
    std::optional<std::string> NextReply(const std::string& command);
    bool AnswersLeft() const { return next < answers.size(); }

private:
    std::vector<std::string> answers;
    std::size_t next = 0;
};
