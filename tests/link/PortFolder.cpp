#include "PortFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "PortMap.h"

namespace fs = std::filesystem;

PortFolder::PortFolder() {
    std::string pattern = (fs::temp_directory_path() / "nuvar-link-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    root = pattern;
    path = root + "/ports";
    scratch = root + "/scratch";
    fs::create_directory(path);
    fs::create_directory(scratch);
    previousFolder = PortMap::Instance().Folder();
    PortMap::Instance().SetFolder(path);
    PortMap::Instance().SetDetectionSource({});
}

PortFolder::~PortFolder() {
    PortMap::Instance().SetFolder(previousFolder);
    std::error_code ignored;
    if (!root.empty())
        fs::remove_all(root, ignored);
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

int OpenDescriptorCount() {
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator entry("/proc/self/fd", error);
         !error && entry != fs::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}
