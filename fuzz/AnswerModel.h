// What a device that answers each command line with the next of a list of answers makes the
// reply reader see, worked out apart from the serial code: leftovers carry into the next reply.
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

    // The reply line that the next command gets, or none when its answer completes no line; then
    // everything that had arrived is used up, as a timed-out read takes it.
    std::optional<std::string> NextReply();
    bool AnswersLeft() const { return next < answers.size(); }

private:
    std::vector<std::string> answers;
    std::size_t next = 0;
    std::string pending;
};
