// RS232 on the Win32 serial calls: one synchronous handle, the line settings in a DCB, a single
// total read timeout, writes in slices that let a stop request in, and the settings found put
// back when the port is let go.
#include "Win32LineSettings.h"
#include "link/Rs232.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

HANDLE AsHandle(intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Closes the port on every way out of Open until the open port is handed over.
class PortHandle {
public:
    explicit PortHandle(HANDLE opened) : port(opened) {}
    ~PortHandle() {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
    }
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    bool IsValid() const { return port != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return port; }
    HANDLE Release() { return std::exchange(port, INVALID_HANDLE_VALUE); }

private:
    HANDLE port;
};

constexpr DWORD readChunk = 4096;

// A read gives what is queued at once, waits up to `firstByteMs` for a first byte when nothing
// is, and returns as soon as one is there. No write timeout.
bool ApplyTimeouts(HANDLE port, DWORD firstByteMs) {
    COMMTIMEOUTS timeouts = Win32Timeouts(firstByteMs);
    return SetCommTimeouts(port, &timeouts) != 0;
}

// A read gives what is queued at once, nothing when nothing is.
bool ApplyNoWait(HANDLE port) {
    COMMTIMEOUTS timeouts = Win32NoWaitTimeouts();
    return SetCommTimeouts(port, &timeouts) != 0;
}

// Zero or less never waits, as on Linux.
DWORD FirstByteWait(int32_t readTimeout) {
    return readTimeout > 0 ? static_cast<DWORD>(readTimeout) : 0;
}

// What the port was set to when it was opened, as other serial programs left it.
struct FoundLine {
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    bool dcbRead = false;
    bool timeoutsRead = false;

    explicit FoundLine(HANDLE port) {
        dcb.DCBlength = sizeof(DCB);
        dcbRead = GetCommState(port, &dcb) != 0;
        timeoutsRead = GetCommTimeouts(port, &timeouts) != 0;
    }
    void PutBack(HANDLE port) {
        if (dcbRead)
            SetCommState(port, &dcb);
        if (timeoutsRead)
            SetCommTimeouts(port, &timeouts);
    }
};

// The error's number and the system's text for it, in the user's language.
void KeepSystemError(OpenFailure& failure, DWORD error) {
    failure.error = std::to_string(error);
    char text[512] = {};
    const DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
    std::string message(text, size);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    failure.errorText = message;
}

// A short read is a timeout while the port still answers. A vanished adapter, and under wine a
// pseudo-terminal whose other side hung up, make ReadFile wait out its timeout without an error;
// reading the line settings back fails then. It is only a query: line errors stay as they are,
// and it works where the modem lines cannot be read (wine on a pseudo-terminal).
bool StillThere(HANDLE port) {
    DCB current{};
    current.DCBlength = sizeof(DCB);
    return GetCommState(port, &current) != 0;
}

// Access denied is all that Windows says both of a port that another program holds and of one
// this user may not open.
OpenFailure::Kind OpenErrorKind(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return OpenFailure::Kind::NoDevice;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return OpenFailure::Kind::InUseOrNoAccess;
    default:
        return OpenFailure::Kind::Other;
    }
}

} // namespace

bool RS232::OpenPort() {
    // The \\.\ form reaches COM10 and above too.
    const std::string device = "\\\\.\\" + portName;
    openFailure.device = portName;
    PortHandle port(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!port.IsValid()) {
        const DWORD error = GetLastError();
        openFailure.kind = OpenErrorKind(error);
        if (openFailure.kind == OpenFailure::Kind::Other)
            KeepSystemError(openFailure, error);
        return false;
    }
    auto found = std::make_shared<FoundLine>(port.Get());
    DCB dcb = Win32LineSettings(baudRate, parity, stopBits);
    if (!SetCommState(port.Get(), &dcb)) {
        openFailure.kind = OpenFailure::Kind::SettingsRefused;
        return false;
    }
    if (!ApplyTimeouts(port.Get(), FirstByteWait(readTimeout))) {
        found->PutBack(port.Get());
        openFailure.kind = OpenFailure::Kind::Other;
        KeepSystemError(openFailure, GetLastError());
        return false;
    }
    carry.clear();
    hold = std::move(found);
    handle = reinterpret_cast<intptr_t>(port.Release());
    return true;
}

void RS232::ClosePort() {
    const HANDLE port = AsHandle(std::exchange(handle, -1));
    if (auto found = std::static_pointer_cast<FoundLine>(std::exchange(hold, nullptr)))
        found->PutBack(port);
    CloseHandle(port);
}

std::chrono::steady_clock::time_point RS232::Now() const {
    return std::chrono::steady_clock::now();
}

// The port drops NULs itself (fNull), but not every serial driver honours that flag (wine does
// not), so Keep drops them as well. Each ReadFile asks for no more than is still wanted: wine
// leaves out the return at the first byte and waits for the whole count, and with NULs dropped
// nothing read is then left over. A read that still wants bytes waits for the next one in the
// time that is left.
bool RS232::ReadPort(char* buffer, int wanted, unsigned& received) {
    using Clock = std::chrono::steady_clock;
    const HANDLE port = AsHandle(handle);
    const auto start = Clock::now();
    const auto room = static_cast<std::size_t>(wanted);
    const DWORD usual = FirstByteWait(readTimeout);
    DWORD wait = usual;
    std::size_t count = TakeCarried(buffer, room);
    bool ok = true;
    while (count < room) {
        if (readTimeout > 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= readTimeout)
                break;
            const auto left = static_cast<DWORD>(readTimeout - spent);
            if (left != wait && !ApplyTimeouts(port, left)) {
                ok = false;
                break;
            }
            wait = left;
        }
        char raw[readChunk];
        const auto asked = static_cast<DWORD>(std::min<std::size_t>(room - count, readChunk));
        DWORD got = 0;
        if (!ReadFile(port, raw, asked, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) {
            ok = StillThere(port);
            break;
        }
        Keep(std::string_view(raw, got));
        count += TakeCarried(buffer + count, room - count);
    }
    if (wait != usual && !ApplyTimeouts(port, usual))
        ok = false;
    received = static_cast<unsigned>(count);
    return ok;
}

// Read out, not purged: what goes is counted.
std::size_t RS232::DrainPort() {
    const HANDLE port = AsHandle(handle);
    if (!ApplyNoWait(port))
        return 0;
    std::size_t kept = 0;
    char raw[readChunk];
    DWORD got = 0;
    while (ReadFile(port, raw, readChunk, &got, nullptr) && got > 0)
        kept += Keep(std::string_view(raw, got));
    ApplyTimeouts(port, FirstByteWait(readTimeout));
    return kept;
}

bool RS232::ApplyReadTimeout() {
    return ApplyTimeouts(AsHandle(handle), FirstByteWait(readTimeout));
}

// A slice that times out gives back what went out; a stop request is looked at between slices,
// as the Linux write looks at it while it waits for the line.
bool RS232::WritePort(const char* data, std::size_t size) {
    const HANDLE port = AsHandle(handle);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(port, data, chunk, &written, nullptr) && GetLastError() != ERROR_TIMEOUT)
            return false;
        data += written;
        size -= written;
        if (size > 0 && StopRequested())
            return false;
    }
    return true;
}
