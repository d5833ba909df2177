// The far end of a real serial line for the termios fuzz target: a pseudo-terminal published as
// COM1 in a port folder of its own, with its lock files in that folder too, and a second
// descriptor on the port's side that shows how many bytes the driver holds without taking any.
#pragma once

#include <cstddef>
#include <string>

class TermiosLine {
public:
    static TermiosLine& Instance(); // made on first use, for the whole run; aborts when it cannot

    // Sends `bytes` from the device's end and waits until the driver holds `queued` bytes for
    // the port; false when they do not come.
    bool SendQueued(const std::string& bytes, std::size_t queued);
    // What the driver holds for the port now.
    std::size_t Queued() const;

private:
    TermiosLine();
    ~TermiosLine(); // closes the line and removes the folder when the run ends

    int master = -1;
    int watcher = -1;
    std::string folder;
};
