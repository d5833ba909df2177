// The lock file that serial programs on Linux share for a device: LCK.. and the device's path
// below /dev with '/' as '_' (LCK..ttyUSB0, LCK..pts_3), holding the owner's pid as ten
// right-aligned digits and LF. The folder is /run/lock, or NUVAR_LOCK_DIR when set. A lock is
// stale only when its process no longer exists.
#pragma once

#include <string>

class PortLock {
public:
    enum class Result {
        Taken,   // the lock file is ours until this object goes
        NotUsed, // the folder is missing or not writable: the port goes without a lock
        Held,    // a live process holds it
    };

    PortLock() = default;
    ~PortLock(); // removes the lock file it took
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock of `device` (a path below /dev); on Held, `owner` is the pid the lock file
    // names, 0 when it names none. A stale lock is removed and the taking tried once more. The
    // file appears only with its pid in it, so a racing taker always reads whom it lost to.
    Result Take(const std::string& device, int& owner);

    static std::string Folder();
    static std::string FileName(const std::string& device);

private:
    // Links `draft` to `file` unless a live process holds `file`; a stale one is replaced once.
    static Result LinkIntoPlace(const std::string& draft, const std::string& file, int& owner);

    std::string taken; // the path of the lock file, "" while none is ours
};
