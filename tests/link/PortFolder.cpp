/*
 * Makes a temporary root with folders for ports, scratch files and locks, and points the
 * process-wide map and NUVAR_LOCK_DIR at them until the object goes. Tests then add and remove
 * links in the folder that map reads.
 */
#include "PortFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "PortMap.h"

namespace fs = std::filesystem;

PortFolder::PortFolder()
    : root("nuvar-link"), path(root.Path() + "/ports"), scratch(root.Path() + "/scratch"),
      locks(root.Path() + "/locks"), lockFolder("NUVAR_LOCK_DIR", locks) {
    fs::create_directory(path);
    fs::create_directory(scratch);
    fs::create_directory(locks);
    previousFolder = PortMap::Instance().Folder();
    PortMap::Instance().SetFolder(path);
    PortMap::Instance().SetDetectionSource({});
}

PortFolder::~PortFolder() {
    PortMap::Instance().SetFolder(previousFolder);
}

void PortFolder::Link(const std::string& name, const std::string& target) const {
    std::error_code error;
    fs::create_symlink(target, fs::path(path) / name, error);
    ASSERT_FALSE(error) << name << " -> " << target << ": " << error.message();
}

void PortFolder::Unlink(const std::string& name) const {
    std::error_code error;
    fs::remove(fs::path(path) / name, error);
    ASSERT_FALSE(error) << name << ": " << error.message();
}

// The count includes the descriptor the iterator itself holds on the folder, so compare two counts
// rather than reading one as exact.
int OpenDescriptorCount() {
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator entry("/proc/self/fd", error);
         !error && entry != fs::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}
