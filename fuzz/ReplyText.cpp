// Reference readings of a reply line.
#include "ReplyText.h"

#include <limits>

const std::string& ReplyText::Blanks() {
    // Appended one character at a time because the set includes code 0, which would end a plain C
    // string.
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
    return Integer(reply.substr(0, space));
}

std::optional<int32_t> ReplyText::Integer(const std::string& head) {
    // An empty text and a lone sign both leave `at` at the end, so neither counts as a number.
    std::size_t at = !head.empty() && (head[0] == '+' || head[0] == '-') ? 1 : 0;
    if (at == head.size())
        return std::nullopt;
    int64_t magnitude = 0;
    for (; at < head.size(); ++at) {
        if (head[at] < '0' || head[at] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (head[at] - '0');
        // Allows one more than the largest int32_t so that -2147483648 passes; the check after the
        // sign is applied turns away +2147483648. Testing after each digit also keeps a long run
        // of digits from overflowing the 64 bits.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return std::nullopt;
    }
    const int64_t value = head[0] == '-' ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::vector<std::string> ReplyText::Arguments(const std::string& reply) {
    std::vector<std::string> arguments;
    const std::size_t space = reply.find(' ');
    if (space == std::string::npos)
        return arguments;
    std::string rest = reply.substr(space + 1);
    const std::size_t first = rest.find_first_not_of(Blanks());
    if (first == std::string::npos)
        return arguments;
    rest = rest.substr(first, rest.find_last_not_of(Blanks()) + 1 - first);
    // Cuts at spaces only, then skips every kind of blank after the cut. So "a \tb" gives "a" and
    // "b", "a\tb" stays one argument, and "a\t b" keeps the tab at the end of its first.
    for (std::size_t cut; (cut = rest.find(' ')) != std::string::npos;) {
        arguments.push_back(rest.substr(0, cut));
        const std::size_t next = rest.find_first_not_of(Blanks(), cut + 1);
        rest = rest.substr(next); // the whole ends in no blank, so one follows
    }
    arguments.push_back(rest);
    return arguments;
}
