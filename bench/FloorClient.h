// The floor under a press: one thread with no window, which writes a line and reads its reply up
// to the CR LF a byte at a time, as the program's exchange does, with nothing in between.
#pragma once

#include <string>

class RS232;

namespace bench {

// Writes `framed` (its CR LF included) and reads until a CR LF ends the reply; false when the
// write fails, a read fails or the port's read timeout passes first.
bool SendAndAwaitReply(RS232& port, const std::string& framed);

} // namespace bench
