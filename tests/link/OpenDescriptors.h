// How many descriptors the process holds now: an open that fails must leave none behind.
#pragma once

#include <filesystem>
#include <system_error>

inline int OpenDescriptorCount() {
    namespace fs = std::filesystem;
    std::error_code error;
    int count = 0;
    for (fs::directory_iterator entry("/proc/self/fd", error);
         !error && entry != fs::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}
