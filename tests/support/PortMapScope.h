// The process-wide port map pointed at a folder (on Windows a registry key) of the test's own,
// with the detection of the machine's serial devices off, for the life of this object; then its
// previous folder again, detection still off.
#pragma once

#include "link/PortMap.h"

#include <string>

class PortMapScope {
public:
    explicit PortMapScope(std::string folder) : previous(PortMap::Instance().Folder()) {
        PortMap::Instance().SetFolder(std::move(folder));
        PortMap::Instance().SetDetectionSource({});
    }
    ~PortMapScope() {
        PortMap::Instance().SetFolder(previous);
        PortMap::Instance().SetDetectionSource({});
    }
    PortMapScope(const PortMapScope&) = delete;
    PortMapScope& operator=(const PortMapScope&) = delete;

private:
    std::string previous;
};
