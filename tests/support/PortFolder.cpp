/*
 * Builds a temporary tree with separate folders for port links, scratch files and locks, and
 * directs the port map and NUVAR_LOCK_DIR into it. Names linked without a target share one
 * pseudo-terminal, opened on first use and held until destruction.
 */
#include "PortFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

PortFolder::PortFolder()
    : root("nuvar-ports"), path(root.Path() + "/ports"), scratch(root.Path() + "/scratch"),
      locks(root.Path() + "/locks"), lockFolder("NUVAR_LOCK_DIR", locks), portMap(path) {
    fs::create_directory(path);
    fs::create_directory(scratch);
    fs::create_directory(locks);
}

PortFolder::~PortFolder() {
    if (master >= 0)
        close(master);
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

void PortFolder::Link(const std::string& name) {
    Link(name, DevicePath());
}

// The name plays no part here, as one device stands behind them all.
std::string PortFolder::DeviceOf(const std::string&) {
    return DevicePath();
}

const std::string& PortFolder::DevicePath() {
    if (master < 0) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master))
            throw std::runtime_error("cannot open a pseudo-terminal");
        // Copied, because ptsname returns a static buffer that a later call may overwrite.
        slavePath = ptsname(master);
    }
    return slavePath;
}

void PortFolder::MakeUnreadable() const {
    // The links go too; a file under the same path then makes listing it fail.
    fs::remove_all(path);
    std::ofstream(path) << "not a folder\n";
}
