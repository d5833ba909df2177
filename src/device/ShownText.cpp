// Masking and cutting device texts for the log page and the boxes.
#include "ShownText.h"

#include "platform/Cp1250.h"

#include <algorithm>
#include <string_view>

namespace shown_text {

namespace {
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

const std::string& Ellipsis() {
    static const std::string ellipsis = platform::Utf8ToCp1250("…");
    return ellipsis;
}
} // namespace

std::string MaskPasswordLine(const std::string& line) {
    if (!StartsWith(line, "PASS ") && !StartsWith(line, "SPAS "))
        return line;
    std::string masked = line.substr(0, 5) + Mask;
    if (line.size() >= 7 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        masked += "\r\n";
    return masked;
}

std::string MaskPasswords(std::string text, std::vector<std::string> passwords) {
    std::erase_if(passwords, [](const std::string& password) {
        return password.size() < ShortestMaskedPassword;
    });
    std::stable_sort(
        passwords.begin(), passwords.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    const std::string_view mask = Mask;
    for (const std::string& password : passwords) {
        for (std::size_t at = text.find(password); at != std::string::npos;
             at = text.find(password, at + mask.size()))
            text.replace(at, password.size(), mask);
    }
    return text;
}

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
