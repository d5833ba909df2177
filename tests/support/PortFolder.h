// A port-map folder of the test's own (on Windows a registry key), installed in the process-wide
// map with detection off; the ports' lock files go into a folder of the test's own too. The map
// gets its previous folder back when the fixture goes.
#pragma once

#include <string>

#include "PortMapScope.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

class PortFolder {
public:
    PortFolder();
    ~PortFolder(); // removes the folders and closes the pseudo-terminal, if one was opened
    PortFolder(const PortFolder&) = delete;
    PortFolder& operator=(const PortFolder&) = delete;

    const std::string& Path() const { return path; }
    // Where temporary files of the test may go; removed with the folder.
    const std::string& Scratch() const { return scratch; }
    // NUVAR_LOCK_DIR while this object lives.
    const std::string& Locks() const { return locks; }
    void Link(const std::string& name, const std::string& target) const;
    void Unlink(const std::string& name) const;
    // A link `name` to a pseudo-terminal the folder holds open, opened on first use.
    void Link(const std::string& name);
    const std::string& DevicePath();
    // The device that Link(name) lets `name` stand for.
    std::string DeviceOf(const std::string& name);
    // Puts a regular file where the folder was, so the folder can no longer be listed.
    void MakeUnreadable() const;

private:
    TemporaryFolder root;
    std::string path;
    std::string scratch;
    std::string locks;
    ScopedEnvironment lockFolder;
    PortMapScope portMap;
    int master = -1;
    std::string slavePath;
};
