// The reference of what a read stores from the replies it takes, row by row, written apart from
// the manager's table: a reply is stored only when it is accepted and has its command's form. A
// corner's text goes through the corner's own reading, fuzzed apart.
#pragma once

#include "device/CDeviceConf.h"

#include <cstddef>
#include <string>
#include <vector>

namespace read_model {

inline constexpr std::size_t RowCount = 11;

// The command line of each row of the read, in order.
const std::string& CommandOf(std::size_t row);
int ProgressOf(std::size_t row);
// Whether the reply carries a status other than acceptance: an answer any command can get.
bool IsRefusal(const std::string& reply);
// Whether the reply is accepted and in the form its row's command gives.
bool Fits(std::size_t row, const std::string& reply);
// The record after `reply` answered `row`: changed only by a reply that fits.
void Take(CDeviceConf& conf, std::size_t row, const std::string& reply);
// The device record after rows 0 to replies.size() - 1 were answered with `replies`.
CDeviceConf AfterReplies(const CDeviceConf& before, const std::vector<std::string>& replies);

} // namespace read_model
