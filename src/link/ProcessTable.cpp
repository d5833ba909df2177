/*
 * Finds the holders of a file by walking the table's numbered folders and comparing each
 * descriptor link's target with the path. Only a process that passes the pid filter, is not the
 * caller and holds the path has its command name read. Filesystem calls report through error
 * codes, so an entry that vanishes during the walk is passed over instead of throwing.
 */
#include "ProcessTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A process's folder is named by its pid alone; "self" and the rest are not processes.
std::optional<int> PidOf(const std::string& name) {
    // Nine digits keep the sum within int: 999999999 fits, ten digits might not.
    if (name.empty() || name.size() > 9)
        return std::nullopt;
    int pid = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? std::optional<int>(pid) : std::nullopt;
}

bool HoldsPath(const fs::path& descriptors, const std::string& path) {
    std::error_code error;
    fs::directory_iterator entry(descriptors, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry->path(), unreadable);
        // The links give resolved names, so a path that is itself a symlink would match nothing.
        if (!unreadable && target == path)
            return true;
    }
    return false;
}

} // namespace

ProcessTable::ProcessTable(std::string tableRoot) : root(std::move(tableRoot)) {}

std::vector<ProcessHolder> ProcessTable::HoldersOf(const std::string& path, int self) const {
    std::vector<ProcessHolder> holders;
    std::error_code error;
    fs::directory_iterator process(root, error);
    for (; !error && process != fs::directory_iterator(); process.increment(error)) {
        const auto pid = PidOf(process->path().filename().string());
        if (!pid || *pid == self || !HoldsPath(process->path() / "fd", path))
            continue;
        holders.push_back({*pid, CommandName(*pid)});
    }
    // Directory order is unspecified; sorted, the front holder that OpenPort reports has the
    // lowest pid.
    std::sort(holders.begin(), holders.end(),
              [](const ProcessHolder& a, const ProcessHolder& b) { return a.pid < b.pid; });
    return holders;
}

std::string ProcessTable::CommandName(int pid) const {
    std::ifstream comm(fs::path(root) / std::to_string(pid) / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}
