// A device text as the program shows it: no password in it, and no longer than a page or a box
// can take. Texts are Windows-1250 bytes.
#pragma once

#include <cstddef>
#include <string>

namespace shown_text {

inline constexpr std::size_t LogLineLimit = 16 * 1024;
inline constexpr std::size_t NoteReplyLimit = 200;
inline constexpr const char* Mask = "*****";

// Whether the line is a command that carries a password: "PASS " or "SPAS " and the password.
bool IsPasswordLine(const std::string& line);
// A line that starts with "PASS " or "SPAS " becomes that word, the mask and its CR LF, if any.
std::string MaskPasswordLine(const std::string& line);
// The answer to a password command: its status, the space after it and its CR LF stay, and
// whatever else it carries becomes the mask, whatever the password is.
std::string MaskAnswer(const std::string& line);
// The first LogLineLimit bytes of a longer text, then " … (N bajtów)" with N the given length.
std::string BoundForLog(std::string text, std::size_t fullLength);
// The first NoteReplyLimit characters of a longer reply, then "…".
std::string BoundForNote(std::string reply);

} // namespace shown_text
