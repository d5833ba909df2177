// The reference of what a read stores from the replies it got, row by row, written apart from
// the manager's table; a corner's text goes through the corner's own reading, fuzzed apart.
#pragma once

#include "device/CDeviceConf.h"

#include <string>
#include <vector>

namespace read_model {

// The device record after rows 1 to replies.size() of the read were answered with `replies`.
CDeviceConf AfterReplies(const CDeviceConf& before, const std::vector<std::string>& replies);

} // namespace read_model
