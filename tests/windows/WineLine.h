// What the Windows tests share: the COM ports that scripts/test-windows mapped into wine, and one
// reply line read the way the device layer reads it, a byte at a time.
#pragma once

#include <string>

class RS232;

namespace wine {

constexpr int ShortTimeout = 300; // ms

// The COM name that the script put into the environment `variable`, or "" with a failure
// recorded when the test runs without the script's wine set-up.
std::string MappedPort(const char* variable);

// Bytes up to and including CR LF, or up to a read that gives nothing. False when a read fails.
bool ReadLine(RS232& port, std::string& line);

// Sends `command` with CR LF and reads the reply line.
bool Exchange(RS232& port, const std::string& command, std::string& reply);

} // namespace wine
