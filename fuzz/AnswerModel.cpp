// The reference of the replies a scripted device produces.
#include "AnswerModel.h"

#include <algorithm>
#include <utility>

// Plays back a list of answers, using one up per NextReply call even when that call yields
// nothing, so calls must come in the order of the commands.
AnswerModel::AnswerModel(std::vector<std::string> lines) : answers(std::move(lines)) {}

std::vector<std::string> AnswerModel::Split(const uint8_t* data, std::size_t size) {
    // Starting with one empty part makes empty input a single empty answer, and the bytes 'A', 0,
    // 0 three answers.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    return parts;
}

std::optional<std::string> AnswerModel::NextReply(const std::string& command) {
    if (next == answers.size())
        return std::nullopt;
    std::string answer = answers[next++];
    answer.erase(std::remove(answer.begin(), answer.end(), '\0'), answer.end());
    const std::string echo = command + "\r\n";
    // For command GNMK, the answer "GNMK\r\n10 1\r\n" skips its echo and returns "10 1\r\n", line
    // end kept.
    for (std::size_t start = 0;;) {
        const std::size_t end = answer.find("\r\n", start);
        if (end == std::string::npos)
            return std::nullopt;
        std::string line = answer.substr(start, end + 2 - start);
        if (line != echo)
            return line;
        start = end + 2;
    }
}
