// The far end of a serial line for the tests: the master side of a pseudo-terminal in raw mode.
#pragma once

#include <string>

class PseudoTerminal {
public:
    PseudoTerminal(); // fails the running test when no pseudo-terminal can be made
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return slavePath; }
    int MasterFd() const { return master; }

    bool Send(const std::string& bytes);
    // Collects exactly `count` bytes, or what came before `timeoutMs` ran out.
    std::string Receive(std::size_t count, int timeoutMs);
    void CloseMaster(); // the line hangs up

private:
    int master = -1;
    std::string slavePath;
};
