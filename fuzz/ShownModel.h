// The reference of how a device text is shown on the log page and in a note, written apart from
// the manager's own: password command lines masked by their place, never by a value they hold,
// then cut to the page's or the box's length.
#pragma once

#include <string>

namespace shown_model {

std::string InLog(const std::string& text);
// A line received while `command` was being answered, on the log page and in a note: the
// answer to a password command keeps its leading digits, a space after them and its CR LF, and
// the rest is masked.
std::string ReceivedInLog(const std::string& command, const std::string& line);
std::string ReceivedInNote(const std::string& command, const std::string& line);
std::string InNote(const std::string& reply);

} // namespace shown_model
