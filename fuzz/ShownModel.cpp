// The reference of shown device texts.
#include "ShownModel.h"

namespace shown_model {

namespace {
std::string Masked(std::string text) {
    if (text.rfind("PASS ", 0) == 0 || text.rfind("SPAS ", 0) == 0) {
        const bool lineEnd = text.size() >= 7 && text.substr(text.size() - 2) == "\r\n";
        text = text.substr(0, 5) + "*****" + (lineEnd ? "\r\n" : "");
    }
    return text;
}
} // namespace

std::string InLog(const std::string& text) {
    const std::string shown = Masked(text);
    if (shown.size() <= 16384)
        return shown;
    return shown.substr(0, 16384) + " \x85 (" + std::to_string(text.size()) + " bajt\xF3w)";
}

std::string InNote(const std::string& reply) {
    const std::string shown = Masked(reply);
    return shown.size() <= 200 ? shown : shown.substr(0, 200) + "\x85";
}

} // namespace shown_model
