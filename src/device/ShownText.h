// A device text as the program shows it: no password in it, and no longer than a page or a box
// can take. Texts are Windows-1250 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shown_text {

inline constexpr std::size_t LogLineLimit = 16 * 1024;
inline constexpr std::size_t NoteReplyLimit = 200;
// A shorter password would turn ordinary digits and letters into asterisks everywhere.
inline constexpr std::size_t ShortestMaskedPassword = 3;
inline constexpr const char* Mask = "*****";

// A line that starts with "PASS " or "SPAS " becomes that word, the mask and its CR LF, if any.
std::string MaskPasswordLine(const std::string& line);
// Every occurrence of each password of at least ShortestMaskedPassword characters becomes the
// mask; the longest are replaced first, so none shows through a shorter one.
std::string MaskPasswords(std::string text, std::vector<std::string> passwords);
// The first LogLineLimit bytes of a longer text, then " … (N bajtów)" with N the given length.
std::string BoundForLog(std::string text, std::size_t fullLength);
// The first NoteReplyLimit characters of a longer reply, then "…".
std::string BoundForNote(std::string reply);

} // namespace shown_text
