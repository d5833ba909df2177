// Masking and cutting device texts for the log page and the boxes.
#include "ShownText.h"

#include "platform/Cp1250.h"

#include <string_view>

namespace shown_text {

namespace {
bool StartsWith(const std::string& text, std::string_view prefix) {
    // A text shorter than the prefix compares unequal, so it needs no length test.
    return text.compare(0, prefix.size(), prefix) == 0;
}

const std::string& Ellipsis() {
    static const std::string ellipsis = platform::Utf8ToCp1250("…");
    return ellipsis;
}
} // namespace

bool IsPasswordLine(const std::string& line) {
    return StartsWith(line, "PASS ") || StartsWith(line, "SPAS ");
}

std::string MaskPasswordLine(const std::string& line) {
    if (!IsPasswordLine(line))
        return line;
    std::string masked = line.substr(0, 5) + Mask;
    if (line.size() >= 7 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        masked += "\r\n";
    return masked;
}

std::string MaskAnswer(const std::string& line) {
    const bool framed = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
    const std::size_t end = framed ? line.size() - 2 : line.size();
    auto digit = [&](std::size_t at) { return at < end && line[at] >= '0' && line[at] <= '9'; };
    // The status as the reply is read: a sign may come before its digits.
    std::size_t kept = end > 0 && (line[0] == '+' || line[0] == '-') && digit(1) ? 1 : 0;
    while (digit(kept))
        ++kept;
    if (kept < end && line[kept] == ' ')
        ++kept;
    if (kept == end)
        return line;
    return line.substr(0, kept) + Mask + line.substr(end);
}

// Callers mask before cutting; a password split at the limit would no longer be recognised.
std::string BoundForLog(std::string text, std::size_t fullLength) {
    if (text.size() <= LogLineLimit)
        return text;
    text.resize(LogLineLimit);
    text +=
        ' ' + Ellipsis() + " (" + std::to_string(fullLength) + platform::Utf8ToCp1250(" bajtów)");
    return text;
}

std::string BoundForNote(std::string reply) {
    if (reply.size() <= NoteReplyLimit)
        return reply;
    reply.resize(NoteReplyLimit);
    return reply + Ellipsis();
}

} // namespace shown_text
