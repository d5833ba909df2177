// A port-map folder of the test's own, installed in the process-wide map with detection off; the
// ports' lock files go into a folder of the test's own too.
#pragma once

#include <string>

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

class PortFolder {
public:
    PortFolder();
    ~PortFolder(); // removes the folders and gives the map back its previous folder
    PortFolder(const PortFolder&) = delete;
    PortFolder& operator=(const PortFolder&) = delete;

    const std::string& Path() const { return path; }
    // Where temporary files of the test may go; removed with the folder.
    const std::string& Scratch() const { return scratch; }
    // NUVAR_LOCK_DIR while this object lives.
    const std::string& Locks() const { return locks; }
    void Link(const std::string& name, const std::string& target) const;
    void Unlink(const std::string& name) const;

private:
    TemporaryFolder root;
    std::string path;
    std::string scratch;
    std::string locks;
    ScopedEnvironment lockFolder;
    std::string previousFolder;
};

// How many descriptors the process holds now.
int OpenDescriptorCount();
