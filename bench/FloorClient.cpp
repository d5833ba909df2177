/*
 * Sends one line and reads its reply bytewise, so nothing after the CR LF is consumed.
 */
#include "FloorClient.h"

#include "link/Rs232.h"

namespace bench {

bool SendAndAwaitReply(RS232& port, const std::string& framed) {
    if (!port.Write(framed))
        return false;
    std::string reply;
    // The size test keeps size() - 2 from wrapping around.
    while (reply.size() < 2 || reply.compare(reply.size() - 2, 2, "\r\n") != 0) {
        char byte = 0;
        unsigned received = 0;
        if (!port.Read(&byte, 1, received) || received == 0)
            return false;
        reply.push_back(byte);
    }
    return true;
}

} // namespace bench
