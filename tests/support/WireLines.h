// The command lines a test expects on the wire, each with its CR LF.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> CommandLines(const std::vector<std::string>& commands) {
    std::vector<std::string> lines;
    for (const std::string& command : commands)
        lines.push_back(command + "\r\n");
    return lines;
}

// The whole read of the device's settings, in the order it is sent.
inline const std::vector<std::string> readCommands = {"GANM",   "GBND 0", "GBND 1", "GBND 2",
                                                      "GBND 3", "GNMK",   "GNUM 0", "GNUM 1",
                                                      "GNUM 2", "GTBN",   "GTPM"};
