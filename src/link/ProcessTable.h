// Which processes hold a file open, as the process table under /proc shows it: each process's
// descriptors are links to what they hold. Entries that cannot be read (other users' processes,
// processes that end while being read) are skipped, so the answer is what can be seen.
#pragma once

#include <string>
#include <vector>

struct ProcessHolder {
    int pid = 0;
    std::string name; // the command name, "" when it cannot be read
};

class ProcessTable {
public:
    explicit ProcessTable(std::string root = "/proc");
    virtual ~ProcessTable() = default;

    // The processes other than `self` with a descriptor on `path`, by pid.
    virtual std::vector<ProcessHolder> HoldersOf(const std::string& path, int self) const;
    // The command name of `pid`, "" when it cannot be read.
    virtual std::string CommandName(int pid) const;
    // The processes that hold a file lock (flock first, then POSIX locks) on the file whose
    // node is `inode` on the file system `deviceMajor`:`deviceMinor`, as the table's lock list
    // shows them. Waiters for a lock are not holders.
    virtual std::vector<ProcessHolder> LockHoldersOf(unsigned deviceMajor, unsigned deviceMinor,
                                                     unsigned long long inode) const;
    // Whether `pid` holds the master side of the pseudo-terminal numbered `index`.
    virtual bool HoldsMasterOf(int pid, int index) const;

private:
    std::string root;
};
