// The reference of shown device texts.
#include "ShownModel.h"

#include <algorithm>

namespace shown_model {

namespace {
std::string Masked(std::string text, std::vector<std::string> passwords) {
    // Keeps the five-character command and a closing CR LF; everything between becomes five stars,
    // whatever its length.
    if (text.rfind("PASS ", 0) == 0 || text.rfind("SPAS ", 0) == 0) {
        const bool lineEnd = text.size() >= 7 && text.substr(text.size() - 2) == "\r\n";
        text = text.substr(0, 5) + "*****" + (lineEnd ? "\r\n" : "");
    }
    // Longest first, since with "abc" and "abcdef" masking the shorter one first would leave "def"
    // showing. The list is taken by value, so the caller's order stays.
    std::stable_sort(
        passwords.begin(), passwords.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& password : passwords) {
        // Also keeps out an empty password, which would match at every position without moving
        // `from` and never end the loop below.
        if (password.size() < 3)
            continue;
        std::string out;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(password, from)) != std::string::npos;
             from = at + password.size())
            out += text.substr(from, at - from) + "*****";
        text = out + text.substr(from);
    }
    return text;
}
} // namespace

std::string InLog(const std::string& text, const std::vector<std::string>& passwords) {
    const std::string shown = Masked(text, passwords);
    if (shown.size() <= 16384)
        return shown;
    // The cut applies to the masked text, but the count given is the size of the text before
    // masking.
    return shown.substr(0, 16384) + " \x85 (" + std::to_string(text.size()) + " bajt\xF3w)";
}

std::string InNote(const std::string& reply, const std::vector<std::string>& passwords) {
    const std::string shown = Masked(reply, passwords);
    return shown.size() <= 200 ? shown : shown.substr(0, 200) + "\x85";
}

} // namespace shown_model
