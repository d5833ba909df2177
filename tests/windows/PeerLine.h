// A pseudo-terminal in raw mode for a peer of the Windows tests: the peer keeps the master side,
// and wine opens the slave side as a COM port.
#pragma once

#include <string>

class PeerLine {
public:
    PeerLine() = default;
    ~PeerLine();
    PeerLine(const PeerLine&) = delete;
    PeerLine& operator=(const PeerLine&) = delete;

    bool Open(); // false when no pseudo-terminal can be made
    int Master() const { return master; }
    const std::string& SlavePath() const { return slavePath; }

private:
    int master = -1;
    int slave = -1; // kept open so that the master does not report a hang-up between clients
    std::string slavePath;
};
