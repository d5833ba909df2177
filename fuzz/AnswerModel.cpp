// The reference of the replies a scripted device produces.
#include "AnswerModel.h"

#include <algorithm>
#include <utility>

AnswerModel::AnswerModel(std::vector<std::string> lines) : answers(std::move(lines)) {}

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

std::optional<std::string> AnswerModel::NextReply() {
    if (next < answers.size()) {
        std::string answer = answers[next++];
        answer.erase(std::remove(answer.begin(), answer.end(), '\0'), answer.end());
        pending += answer;
    }
    const std::size_t end = pending.find("\r\n");
    if (end == std::string::npos) {
        pending.clear();
        return std::nullopt;
    }
    std::string reply = pending.substr(0, end + 2);
    pending.erase(0, end + 2);
    return reply;
}
