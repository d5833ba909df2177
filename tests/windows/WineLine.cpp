// The mapped ports and line reading of the Windows tests.
#include "WineLine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "link/Rs232.h"

namespace wine {

// Finds a test's port through the environment and exchanges command and reply lines with it,
// reading one byte per call so that nothing after the CR LF is taken from the port.
std::string MappedPort(const char* variable) {
    const char* name = std::getenv(variable);
    if (name == nullptr || name[0] == '\0') {
        ADD_FAILURE() << variable << " is not set: run these tests through scripts/test-windows, "
                      << "which maps the simulated locators into wine";
        return {};
    }
    return name;
}

bool ReadLine(RS232& port, std::string& line) {
    line.clear();
    for (;;) {
        char byte = 0;
        unsigned received = 0;
        if (!port.Read(&byte, 1, received))
            return false;
        // A timeout counts as success: the caller gets the partial line, or an empty one if
        // nothing came.
        if (received == 0)
            return true;
        line += byte;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            return true;
    }
}

bool Exchange(RS232& port, const std::string& command, std::string& reply) {
    reply.clear();
    return port.Write(command + "\r\n") && ReadLine(port, reply);
}

} // namespace wine
