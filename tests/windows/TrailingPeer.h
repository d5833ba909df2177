// A line on a pseudo-terminal that answers every command line L with "10 L" CR LF and, in the
// same write, a line that belongs to no command: the Windows tests show that those bytes never
// reach the next reply.
#pragma once

#include "PeerLine.h"

#include <atomic>
#include <string>
#include <thread>

class TrailingPeer {
public:
    static constexpr const char* Trailer = "99 left over\r\n";

    TrailingPeer() = default;
    ~TrailingPeer(); // stops serving and closes the line
    TrailingPeer(const TrailingPeer&) = delete;
    TrailingPeer& operator=(const TrailingPeer&) = delete;

    bool Start(); // opens the pseudo-terminal and serves it on a thread of its own
    const std::string& SlavePath() const { return line.SlavePath(); }

private:
    void Serve();

    PeerLine line;
    std::atomic<bool> stopping{false};
    std::thread server;
};
