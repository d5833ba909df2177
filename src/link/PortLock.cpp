#include "PortLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The pid a lock file names: 0 when it names none or cannot be read; nothing when it is gone.
std::optional<int> OwnerOf(const std::string& file) {
    // A symbolic link is not followed: the open fails with ELOOP, which counts as an unnamed
    // owner, not as a missing file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional<int>(0);
    char content[32] = {};
    const ssize_t size = read(fd, content, sizeof content - 1);
    close(fd);
    if (size <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(content, &end, 10);
    return end != content && pid > 0 && pid <= 0x7FFFFFFF ? static_cast<int>(pid) : 0;
}

bool IsStale(int pid) {
    // Signal 0 only probes. Another user's process fails with EPERM and so still counts as alive.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

bool WriteOwner(int fd) {
    char content[16];
    const int size = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(getpid()));
    // Pid 1234 becomes six spaces, the four digits and LF: 11 bytes.
    return size == 11 && write(fd, content, 11) == 11;
}

// A file in the lock folder that names this process, readable by every user as lock files are;
// nothing when the folder is missing or not writable.
std::optional<std::string> WrittenDraft(const std::string& folder) {
    std::string name = folder + "/LTMP.XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool written = fchmod(fd, 0644) == 0 && WriteOwner(fd);
    if (close(fd) != 0 || !written) {
        unlink(name.c_str());
        return std::nullopt;
    }
    return name;
}

} // namespace

PortLock::~PortLock() {
    if (!taken.empty())
        unlink(taken.c_str());
}

std::string PortLock::Folder() {
    const char* folder = std::getenv("NUVAR_LOCK_DIR");
    return folder != nullptr && *folder != '\0' ? folder : "/run/lock";
}

std::string PortLock::FileName(const std::string& device) {
    std::string name = device;
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    else
        name.erase(0, name.find_first_not_of('/'));
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return "LCK.." + name;
}

// The lock is made whole in a file of its own and then linked into place, so that a racing
// opener never reads a lock file that does not yet name its owner.
PortLock::Result PortLock::Take(const std::string& device, int& owner) {
    const std::string file = Folder() + "/" + FileName(device);
    const auto draft = WrittenDraft(Folder());
    if (!draft)
        return Result::NotUsed;
    const Result result = LinkIntoPlace(*draft, file, owner);
    unlink(draft->c_str());
    if (result == Result::Taken)
        taken = file;
    return result;
}

PortLock::Result PortLock::LinkIntoPlace(const std::string& draft, const std::string& file,
                                         int& owner) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (link(draft.c_str(), file.c_str()) == 0)
            return Result::Taken;
        if (errno != EEXIST)
            return Result::NotUsed;
        const auto pid = OwnerOf(file);
        if (!pid)
            continue; // gone in the meantime
        if (!IsStale(*pid)) {
            owner = *pid;
            return Result::Held;
        }
        // A stale lock that this user may not remove holds nobody out either.
        if (unlink(file.c_str()) != 0 && errno != ENOENT)
            return Result::NotUsed;
    }
    return Result::NotUsed;
}
