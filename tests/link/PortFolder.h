// A port-map folder of the test's own, installed in the process-wide map with detection off.
#pragma once

#include <string>

#include "TemporaryFolder.h"

class PortFolder {
public:
    PortFolder();
    ~PortFolder(); // removes the folder and gives the map back its previous folder
    PortFolder(const PortFolder&) = delete;
    PortFolder& operator=(const PortFolder&) = delete;

    const std::string& Path() const { return path; }
    // Where temporary files of the test may go; removed with the folder.
    const std::string& Scratch() const { return scratch; }
    void Link(const std::string& name, const std::string& target) const;
    void Unlink(const std::string& name) const;

private:
    TemporaryFolder root;
    std::string path;
    std::string scratch;
    std::string previousFolder;
};

// How many descriptors the process holds now.
int OpenDescriptorCount();
