// The reference of how a device text is shown on the log page and in a note, written apart from
// the manager's own: password command lines masked by their place, never by a value they hold,
// then cut to the page's or the box's length.
#pragma once

#include <string>

namespace shown_model {

std::string InLog(const std::string& text);
std::string InNote(const std::string& reply);

} // namespace shown_model
