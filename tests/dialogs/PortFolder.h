// A port-map folder of the test's own with COMn links to a pseudo-terminal the test holds open,
// detection of real devices turned off.
#pragma once

#include "TemporaryFolder.h"

#include <string>

class PortFolder {
public:
    PortFolder();
    ~PortFolder(); // removes the folder and closes the pseudo-terminal
    PortFolder(const PortFolder&) = delete;
    PortFolder& operator=(const PortFolder&) = delete;

    // A link `name` to the pseudo-terminal's slave side.
    void Link(const std::string& name);
    void Unlink(const std::string& name);
    // Puts a regular file where the folder was, so the folder can no longer be listed.
    void MakeUnreadable();

    const std::string& Folder() const { return folder; }
    const std::string& DevicePath() const { return slavePath; }

private:
    TemporaryFolder root;
    std::string folder;
    std::string previousFolder;
    int master = -1;
    std::string slavePath;
};
