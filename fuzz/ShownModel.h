// The reference of how a device text is shown on the log page and in a note, written apart from
// the manager's own: password lines masked, each password of three or more characters masked
// (the longest first), then cut to the page's or the box's length.
#pragma once

#include <string>
#include <vector>

namespace shown_model {

std::string InLog(const std::string& text, const std::vector<std::string>& passwords);
std::string InNote(const std::string& reply, const std::vector<std::string>& passwords);

} // namespace shown_model
