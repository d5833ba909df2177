/*
 * Answers who holds a file, a lock or a pseudo-terminal's master by reading the text files and
 * descriptor links of a process table. HoldersOf walks the process folders and compares descriptor
 * targets, while LockHoldersOf filters the central lock list by device and inode; both take their
 * names from CommandName. Nothing is cached, so each answer is a fresh scan, and processes may
 * come and go during it.
 */
#include "ProcessTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A process's folder is named by its pid alone; "self" and the rest are not processes.
std::optional<int> PidOf(const std::string& name) {
    // Nine digits fit an int, so the sum below cannot overflow.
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

// The link text is compared exactly, so `path` must be the resolved device path, not a link to it.
// A descriptor folder that cannot be opened counts as not holding it.
bool HoldsPath(const fs::path& descriptors, const std::string& path) {
    std::error_code error;
    fs::directory_iterator entry(descriptors, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        // A descriptor closed during the scan fails only its own read; sharing `error` would end
        // the loop.
        std::error_code unreadable;
        const fs::path target = fs::read_symlink(entry->path(), unreadable);
        if (!unreadable && target == path)
            return true;
    }
    return false;
}

// One line of the lock list: "1: FLOCK  ADVISORY  WRITE 4100 00:19:3 0 EOF", the node as
// hexadecimal major and minor and a decimal inode; a waiter's line has "->" after the number.
struct LockEntry {
    bool flock = false;
    int pid = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long long inode = 0;
};

// The sample line above gives flock true, pid 4100, major 0, minor 25 (hexadecimal 19) and inode
// 3.
std::optional<LockEntry> ParseLockLine(const std::string& line) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, node;
    LockEntry entry;
    // The arrow is tested before the other fields are read because it shifts them all by one.
    if (!(fields >> number >> kind) || kind == "->" || !(fields >> mode >> access >> entry.pid))
        return std::nullopt;
    if (!(fields >> node) ||
        std::sscanf(node.c_str(), "%x:%x:%llu", &entry.major, &entry.minor, &entry.inode) != 3)
        return std::nullopt;
    entry.flock = kind == "FLOCK";
    return entry;
}

} // namespace

ProcessTable::ProcessTable(std::string tableRoot) : root(std::move(tableRoot)) {}

std::vector<ProcessHolder> ProcessTable::HoldersOf(const std::string& path, int self) const {
    std::vector<ProcessHolder> holders;
    std::error_code error;
    fs::directory_iterator process(root, error);
    for (; !error && process != fs::directory_iterator(); process.increment(error)) {
        const auto pid = PidOf(process->path().filename().string());
        // The cheap tests come first, since HoldsPath has to read a link for each descriptor.
        if (!pid || *pid == self || !HoldsPath(process->path() / "fd", path))
            continue;
        holders.push_back({*pid, CommandName(*pid)});
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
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

std::vector<ProcessHolder> ProcessTable::LockHoldersOf(unsigned deviceMajor, unsigned deviceMinor,
                                                       unsigned long long inode) const {
    std::vector<ProcessHolder> flocks, others;
    std::ifstream locks(fs::path(root) / "locks");
    for (std::string line; std::getline(locks, line);) {
        const auto entry = ParseLockLine(line);
        // Locks tied to an open file description are listed with pid -1 and name no process, so
        // they are passed over.
        if (!entry || entry->pid <= 0 || entry->major != deviceMajor ||
            entry->minor != deviceMinor || entry->inode != inode)
            continue;
        (entry->flock ? flocks : others).push_back({entry->pid, CommandName(entry->pid)});
    }
    // Callers that take the first entry get a flock holder if there is one. A process with several
    // locks on the file appears once for each.
    flocks.insert(flocks.end(), others.begin(), others.end());
    return flocks;
}

// A master's descriptor leads to the multiplexer, and its fdinfo names the terminal's number.
bool ProcessTable::HoldsMasterOf(int pid, int index) const {
    const fs::path process = fs::path(root) / std::to_string(pid);
    // The whole line is compared, so index 1 does not match a line for index 12.
    const std::string wanted = "tty-index:\t" + std::to_string(index);
    std::error_code error;
    fs::directory_iterator entry(process / "fd", error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        // Every master shows the same target, so the link only picks out candidates and fdinfo
        // decides.
        const fs::path target = fs::read_symlink(entry->path(), unreadable);
        if (unreadable || (target != "/dev/ptmx" && target != "/dev/pts/ptmx"))
            continue;
        // The fdinfo entry carries the same descriptor number as the one in fd. If it has
        // vanished, no lines are read and the search goes on.
        std::ifstream info(process / "fdinfo" / entry->path().filename());
        for (std::string line; std::getline(info, line);) {
            if (line == wanted)
                return true;
        }
    }
    return false;
}
