// The log page's stand-in for tests: keeps every line and lets a test act when one arrives.
#pragma once

#include "device/ILogSink.h"

#include <functional>
#include <string>
#include <vector>

class RecordingLog : public ILogSink {
public:
    void AppendLine(const std::string& line) override {
        lines.push_back(line);
        if (onLine)
            onLine(line);
    }
    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLine; // runs on the UI thread, inside the append
};
