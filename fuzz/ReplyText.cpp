// Reference readings of a reply line.
#include "ReplyText.h"

#include <limits>

const std::string& ReplyText::Blanks() {
    static const std::string blanks = [] {
        std::string all;
        for (int c = 0; c <= 0x20; ++c)
            all += static_cast<char>(c);
        return all;
    }();
    return blanks;
}

std::optional<int32_t> ReplyText::Status(const std::string& reply) {
    const std::size_t space = reply.find(' ');
    if (space == std::string::npos)
        return std::nullopt;
    const std::string head = reply.substr(0, space);
    std::size_t at = !head.empty() && (head[0] == '+' || head[0] == '-') ? 1 : 0;
    if (at == head.size())
        return std::nullopt;
    int64_t magnitude = 0;
    for (; at < head.size(); ++at) {
        if (head[at] < '0' || head[at] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (head[at] - '0');
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return std::nullopt;
    }
    const int64_t value = head[0] == '-' ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}
