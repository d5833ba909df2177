// RS232 on a POSIX terminal: a port that is really ours (lock file, no other holder, exclusive
// mode), raw 8-bit line, poll-based reads on a monotonic deadline, and the line put back as it
// was found when the port is let go.
#include "link/Rs232.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "PortLock.h"
#include "ProcessTable.h"
#include "TermiosSpeed.h"
#include "link/PortMap.h"

namespace {

// The descriptor with what keeps the port ours: the lock file, the flock and the exclusive mode,
// each undone only when this object set it, the lock file last. The line settings found go back
// first, while the port is still ours.
class PortHandle {
public:
    PortHandle() = default;
    ~PortHandle() {
        if (fd < 0)
            return;
        found.PutBack(fd);
        if (exclusive)
            ioctl(fd, TIOCNXCL);
        if (locked)
            flock(fd, LOCK_UN);
        close(fd);
    }
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    PortLock& LockFile() { return lockFile; }
    bool Open(const std::string& path) {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return fd >= 0;
    }
    int Fd() const { return fd; }
    bool KeepFoundLine() { return found.Read(fd); }
    bool Lock() { return locked = flock(fd, LOCK_EX | LOCK_NB) == 0; }
    bool MakeExclusive() { return exclusive = ioctl(fd, TIOCEXCL) == 0; }

private:
    PortLock lockFile;
    termios_speed::FoundLine found;
    int fd = -1;
    bool locked = false;
    bool exclusive = false;
};

using Kind = OpenFailure::Kind;

bool Refuse(OpenFailure& failure, Kind kind) {
    failure.kind = kind;
    return false;
}

// Refused for a process that holds the port; without its name it is told as exclusive use.
bool RefuseHolder(OpenFailure& failure, int pid, std::string name) {
    failure.pid = pid;
    failure.process = std::move(name);
    return Refuse(failure, failure.process.empty() ? Kind::ExclusiveMode : Kind::HeldByProcess);
}

// The system's name for the error and its text in the user's language, for a failure that has
// no words of its own.
bool RefuseSystemError(OpenFailure& failure, int error) {
    const char* name = strerrorname_np(error);
    failure.error = name != nullptr ? name : std::to_string(error);
    char text[256];
    failure.errorText = strerror_r(error, text, sizeof text);
    return Refuse(failure, Kind::Other);
}

// Where the COM name's link leads when that is no device; the name itself when there is no link.
std::string LinkTarget(const std::string& folder, const std::string& name) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(std::filesystem::path(folder) / name, error);
    if (error)
        return name;
    return (std::filesystem::path(folder) / target).lexically_normal().string();
}

// The group to join for a device: only the groups that exist for serial devices, never one
// that would give much more than the port (root, tty).
std::string SerialGroup(gid_t gid) {
    group entry{};
    group* found = nullptr;
    char names[4096];
    if (getgrgid_r(gid, &entry, names, sizeof names, &found) != 0 || found == nullptr)
        return "";
    const std::string name = found->gr_name;
    return name == "dialout" || name == "uucp" ? name : "";
}

bool RefuseOpenError(OpenFailure& failure, int error, const struct stat& device) {
    switch (error) {
    case ENOTTY:
    case EISDIR:
        return Refuse(failure, Kind::NotSerial);
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return Refuse(failure, Kind::NoDevice);
    case EACCES:
    case EPERM:
        failure.group = SerialGroup(device.st_gid);
        return Refuse(failure, Kind::NoPermission);
    default:
        return RefuseSystemError(failure, error);
    }
}

// A COM link that resolves to nothing: a link to something that exists but is no character
// device is no serial port; anything else leads to no device.
bool RefuseUnresolved(OpenFailure& failure, const std::string& folder, const std::string& name) {
    failure.device = LinkTarget(folder, name);
    struct stat target {};
    const bool exists = failure.device != name && stat(failure.device.c_str(), &target) == 0;
    return Refuse(failure, exists && !S_ISCHR(target.st_mode) ? Kind::NotSerial : Kind::NoDevice);
}

// Its other end may hold a pseudo-terminal on purpose, so its holders are none of our business.
bool IsPseudoTerminal(const std::string& path, const struct stat& device) {
    const unsigned kind = major(device.st_rdev);
    return path.rfind("/dev/pts/", 0) == 0 || (kind >= 136 && kind <= 143);
}

// The number of a pseudo-terminal's slave, from its device number (majors 136 to 143).
std::optional<int> PseudoTerminalIndex(const struct stat& device) {
    const unsigned kind = major(device.st_rdev);
    if (kind < 136 || kind > 143)
        return std::nullopt;
    return static_cast<int>((kind - 136) * 256 + minor(device.st_rdev));
}

// Who keeps the port to itself: a holder of a file lock on it, else a process that has it open;
// on a pseudo-terminal not one that holds its other end, as a simulated device does. Nobody
// seen on a pseudo-terminal in exclusive mode: its mode outlived the program that set it, since
// a pseudo-terminal keeps it while its other end is open.
bool RefuseExclusive(OpenFailure& failure, const ProcessTable& table, const std::string& path,
                     const struct stat& device, bool exclusiveMode) {
    auto holders = table.LockHoldersOf(major(device.st_dev), minor(device.st_dev), device.st_ino);
    if (holders.empty()) {
        const auto index = PseudoTerminalIndex(device);
        holders = table.HoldersOf(path, getpid());
        if (index)
            std::erase_if(holders, [&](const ProcessHolder& holder) {
                return table.HoldsMasterOf(holder.pid, *index);
            });
        if (holders.empty())
            return Refuse(failure, exclusiveMode && index ? Kind::OrphanedExclusiveMode
                                                          : Kind::ExclusiveMode);
    }
    const auto named =
        std::find_if(holders.begin(), holders.end(),
                     [](const ProcessHolder& holder) { return !holder.name.empty(); });
    const ProcessHolder& holder = named != holders.end() ? *named : holders.front();
    return RefuseHolder(failure, holder.pid, holder.name);
}

// Another program's exclusive mode, which root's open goes through.
bool IsExclusive(int fd) {
#ifdef TIOCGEXCL
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
    (void)fd;
    return false;
#endif
}

std::optional<speed_t> StandardSpeed(int32_t baud) {
    switch (baud) {
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    default:
        return std::nullopt;
    }
}

// Every flag is set from scratch, so that nothing another program left on the line (mark or
// space parity through CMSPAR, translations, echo, flow control) survives. With parity on, the
// check stays on as the line settings ask, and PARMRK makes the driver mark an error byte
// instead of turning it into a NUL (plain INPCK) or dropping it (IGNPAR); the marks are undone
// on reading, so such bytes are delivered as received.
void MakeRaw(termios& line, uint8_t parity, uint8_t stopBits) {
    line.c_iflag = IGNBRK;
    line.c_oflag = 0;
    line.c_lflag = 0;
    line.c_cflag = CS8 | CLOCAL | CREAD;
    if (parity != 0) {
        line.c_cflag |= PARENB | (parity == 1 ? PARODD : 0);
        line.c_iflag |= INPCK | PARMRK;
    }
    if (stopBits == 2)
        line.c_cflag |= CSTOPB;
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
}

// Every flag as asked; a pseudo-terminal keeps no parity enable bit, so that one is left out.
// The speeds are compared on their own.
bool HoldsLine(const termios& wanted, const termios& applied) {
    constexpr tcflag_t notCompared = PARENB | CBAUD | CBAUDEX | CIBAUD;
    return applied.c_iflag == wanted.c_iflag && applied.c_oflag == wanted.c_oflag &&
           applied.c_lflag == wanted.c_lflag &&
           (applied.c_cflag & ~notCompared) == (wanted.c_cflag & ~notCompared) &&
           applied.c_cc[VMIN] == wanted.c_cc[VMIN] && applied.c_cc[VTIME] == wanted.c_cc[VTIME] &&
           cfgetospeed(&applied) == cfgetospeed(&wanted) &&
           cfgetispeed(&applied) == cfgetispeed(&wanted);
}

// A driver that cannot do a setting keeps another one without failing the call, so the settings
// are read back. The C library fails a call none of whose changes took: that is the case when a
// pseudo-terminal that already holds these settings drops the parity enable bit once more.
bool ApplyLine(int fd, termios line, int32_t baud) {
    const auto standard = StandardSpeed(baud);
    const speed_t initial = standard.value_or(B38400);
    if (cfsetispeed(&line, initial) != 0 || cfsetospeed(&line, initial) != 0)
        return false;
    if (tcsetattr(fd, TCSANOW, &line) != 0 && errno != EINVAL)
        return false;
    termios applied{};
    if (tcgetattr(fd, &applied) != 0 || !HoldsLine(line, applied))
        return false;
    return standard.has_value() || termios_speed::SetCustom(fd, baud);
}

// A pseudo-terminal has no modem lines and refuses this; a real port holds DTR and RTS off.
void DropModemLines(int fd) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

enum class Wait { Readable, TimedOut, Failed };

constexpr std::size_t readChunk = 4096;
constexpr int stopCheckMs = 100;

// One read of what the driver holds, up to a chunk; the descriptor never blocks.
ssize_t ReadAvailable(int fd, char (&raw)[readChunk]) {
    for (;;) {
        const ssize_t got = ::read(fd, raw, sizeof raw);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// A hang-up or a vanished device ends the wait at once, after any bytes still queued.
Wait WaitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const int waitMs = RemainingMs(deadline);
        pollfd waiter{fd, POLLIN, 0};
        const int ready = poll(&waiter, 1, waitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (waiter.revents & POLLNVAL) != 0)
            return Wait::Failed;
        if (ready > 0)
            return (waiter.revents & POLLIN) != 0 ? Wait::Readable : Wait::Failed;
        if (waitMs == 0)
            return Wait::TimedOut;
    }
}

} // namespace

// Nothing is opened while a lock file says the port is taken: opening a serial device that
// nobody has open raises its modem lines.
bool RS232::OpenPort() {
    const auto path = PortMap::Instance().Resolve(portName);
    if (!path)
        return RefuseUnresolved(openFailure, PortMap::Instance().Folder(), portName);
    openFailure.device = *path;
    struct stat device {};
    if (stat(path->c_str(), &device) != 0)
        return RefuseOpenError(openFailure, errno, device);
    if (!S_ISCHR(device.st_mode))
        return Refuse(openFailure, Kind::NotSerial);
    const ProcessTable usual;
    const ProcessTable& table = processes ? *processes : usual;
    auto port = std::make_shared<PortHandle>();
    int owner = 0;
    if (port->LockFile().Take(*path, owner) == PortLock::Result::Held)
        return RefuseHolder(openFailure, owner, table.CommandName(owner));
    if (!port->Open(*path)) {
        const int error = errno;
        // Another program's exclusive mode refuses everyone but root.
        if (error == EBUSY)
            return RefuseExclusive(openFailure, table, *path, device, true);
        return RefuseOpenError(openFailure, error, device);
    }
    termios line{};
    if (tcgetattr(port->Fd(), &line) != 0) {
        const int error = errno;
        return error == ENOTTY || error == EINVAL ? Refuse(openFailure, Kind::NotSerial)
                                                  : RefuseSystemError(openFailure, error);
    }
    // Only a terminal's holders count (everything holds /dev/null); opening a port that is
    // already open leaves its modem lines as they are.
    if (!IsPseudoTerminal(*path, device)) {
        const auto holders = table.HoldersOf(*path, getpid());
        if (!holders.empty())
            return RefuseHolder(openFailure, holders.front().pid, holders.front().name);
    }
    if (IsExclusive(port->Fd()))
        return RefuseExclusive(openFailure, table, *path, device, true);
    if (!port->Lock())
        return RefuseExclusive(openFailure, table, *path, device, false);
    if (!port->MakeExclusive())
        return RefuseSystemError(openFailure, errno);
    // Only now is the line ours to put back: a refused opener must not undo its holder's settings.
    if (!port->KeepFoundLine())
        return RefuseSystemError(openFailure, errno);
    MakeRaw(line, parity, stopBits);
    if (!ApplyLine(port->Fd(), line, baudRate))
        return Refuse(openFailure, Kind::SettingsRefused);
    DropModemLines(port->Fd());
    marks.Reset(parity != 0);
    carry.clear();
    handle = port->Fd();
    hold = std::move(port);
    return true;
}

void RS232::ClosePort() {
    handle = -1;
    hold.reset();
}

std::chrono::steady_clock::time_point RS232::Now() const {
    return std::chrono::steady_clock::now();
}

bool RS232::ReadPort(char* buffer, int wanted, unsigned& received) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(readTimeout, 0));
    const int fd = static_cast<int>(handle);
    const auto room = static_cast<std::size_t>(wanted);
    std::size_t count = TakeCarried(buffer, room);
    while (count < room) {
        const Wait wait = WaitReadable(fd, deadline);
        if (wait == Wait::TimedOut)
            break;
        if (wait == Wait::Failed) {
            received = static_cast<unsigned>(count);
            return false;
        }
        // All that is there in one call: the read buffer serves the next bytes without one.
        char raw[readChunk];
        const ssize_t got = ReadAvailable(fd, raw);
        if (got < 0 && errno == EAGAIN)
            continue;
        if (got <= 0) {
            received = static_cast<unsigned>(count); // readable but empty: the device is gone
            return false;
        }
        Keep(std::string_view(raw, static_cast<std::size_t>(got)));
        count += TakeCarried(buffer + count, room - count);
    }
    received = static_cast<unsigned>(count);
    return true;
}

std::size_t RS232::DrainPort() {
    const int fd = static_cast<int>(handle);
    std::size_t kept = 0;
    char raw[readChunk];
    for (ssize_t got; (got = ReadAvailable(fd, raw)) > 0;)
        kept += Keep(std::string_view(raw, static_cast<std::size_t>(got)));
    return kept;
}

// Every read takes its deadline from the timeout as it is then.
bool RS232::ApplyReadTimeout() {
    return true;
}

bool RS232::WritePort(const char* data, std::size_t size) {
    const int fd = static_cast<int>(handle);
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t put = ::write(fd, data + sent, size - sent);
        if (put > 0) {
            sent += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0 || errno != EAGAIN)
            return false;
        pollfd waiter{fd, POLLOUT, 0};
        int ready = 0;
        while (ready == 0) {
            if (StopRequested())
                return false;
            ready = poll(&waiter, 1, stopCheckMs);
        }
        if (ready < 0 && errno != EINTR)
            return false;
        if ((waiter.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
            (waiter.revents & POLLOUT) == 0)
            return false;
    }
    return true;
}
