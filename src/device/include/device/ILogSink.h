// Where the exchanged lines go: the log page. Called on the UI thread only.
#pragma once

#include <string>

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void AppendLine(const std::string& line) = 0; // Windows-1250 bytes
};
