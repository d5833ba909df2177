// The reference of shown device texts.
#include "ShownModel.h"

namespace shown_model {

namespace {
// Searching backwards from position 0 can match only at the very start, so the words further on in
// a text do not count.
bool PasswordLine(const std::string& text) {
    return text.rfind("PASS ", 0) == 0 || text.rfind("SPAS ", 0) == 0;
}

std::string Masked(std::string text) {
    // The five asterisks are a fixed number, so the password's length does not show either.
    if (PasswordLine(text)) {
        const bool lineEnd = text.size() >= 7 && text.substr(text.size() - 2) == "\r\n";
        text = text.substr(0, 5) + "*****" + (lineEnd ? "\r\n" : "");
    }
    return text;
}

std::string MaskedReceived(const std::string& command, const std::string& line) {
    if (!PasswordLine(command) || PasswordLine(line))
        return Masked(line);
    const bool lineEnd = line.size() >= 2 && line.substr(line.size() - 2) == "\r\n";
    const std::size_t end = lineEnd ? line.size() - 2 : line.size();
    // A sign and digits, as the status is read.
    const bool withSign =
        end > 1 && (line[0] == '+' || line[0] == '-') && line[1] >= '0' && line[1] <= '9';
    // The scan starts past a sign that has a digit after it. With "10 abc\r\n" it stops at 2, the
    // space makes it 3, and the result is "10 *****\r\n".
    std::size_t kept = line.find_first_not_of("0123456789", withSign ? 1 : 0);
    kept = kept == std::string::npos || kept > end ? end : kept;
    if (kept < end && line[kept] == ' ')
        ++kept;
    // A bare status such as "10\r\n" has nothing to hide and gets no asterisks.
    if (kept == end)
        return line;
    return line.substr(0, kept) + "*****" + (lineEnd ? "\r\n" : "");
}
} // namespace

std::string InLog(const std::string& text) {
    const std::string shown = Masked(text);
    if (shown.size() <= 16384)
        return shown;
    // The cut is made in the masked text, but the count is the size of `text` as it was passed in.
    return shown.substr(0, 16384) + " \x85 (" + std::to_string(text.size()) + " bajt\xF3w)";
}

// InLog masks once more, which leaves an already masked line as it is.
std::string ReceivedInLog(const std::string& command, const std::string& line) {
    return InLog(MaskedReceived(command, line));
}

std::string ReceivedInNote(const std::string& command, const std::string& line) {
    return InNote(MaskedReceived(command, line));
}

std::string InNote(const std::string& reply) {
    const std::string shown = Masked(reply);
    return shown.size() <= 200 ? shown : shown.substr(0, 200) + "\x85";
}

} // namespace shown_model
