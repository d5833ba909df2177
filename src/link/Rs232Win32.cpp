// RS232 on the Win32 serial calls: one synchronous handle, the line settings in a DCB, a single
// total read timeout and no write timeout.
#include "Rs232.h"
#include "Win32LineSettings.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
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

bool ApplyTimeouts(HANDLE port, DWORD readTotal) {
    COMMTIMEOUTS timeouts = Win32Timeouts(readTotal);
    return SetCommTimeouts(port, &timeouts) != 0;
}

// Moves the bytes other than NUL to the front; gives how many remain.
DWORD DropNuls(char* bytes, DWORD count) {
    return static_cast<DWORD>(std::remove(bytes, bytes + count, '\0') - bytes);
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

} // namespace

bool RS232::OpenPort() {
    // The \\.\ form reaches COM10 and above too.
    const std::string device = "\\\\.\\" + portName;
    PortHandle port(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!port.IsValid())
        return false;
    DCB dcb = Win32LineSettings(baudRate, parity, stopBits);
    if (!SetCommState(port.Get(), &dcb))
        return false;
    if (!ApplyTimeouts(port.Get(), static_cast<DWORD>(readTimeout)))
        return false;
    handle = reinterpret_cast<intptr_t>(port.Release());
    return true;
}

void RS232::ClosePort() {
    CloseHandle(AsHandle(std::exchange(handle, -1)));
}

// The port drops NULs itself (fNull), but not every serial driver honours that flag (wine does
// not), so they are dropped here as well; then the read goes on for the bytes still wanted in
// the time that is left, which means setting a shorter total timeout for that one read.
bool RS232::ReadPort(char* buffer, int wanted, unsigned& received) {
    using Clock = std::chrono::steady_clock;
    const HANDLE port = AsHandle(handle);
    const auto start = Clock::now();
    DWORD count = 0;
    bool shortened = false;
    bool ok = true;
    for (;;) {
        const DWORD asked = static_cast<DWORD>(wanted) - count;
        DWORD got = 0;
        if (!ReadFile(port, buffer + count, asked, &got, nullptr)) {
            ok = false;
            break;
        }
        count += DropNuls(buffer + count, got);
        if (count == static_cast<DWORD>(wanted))
            break;
        if (got < asked) {
            ok = StillThere(port);
            break;
        }
        // Zero or less is no total timeout at all: the settings of Open wait as they are.
        if (readTimeout > 0) {
            const auto spent =
                std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= readTimeout)
                break;
            if (!ApplyTimeouts(port, static_cast<DWORD>(readTimeout - spent))) {
                ok = false;
                break;
            }
            shortened = true;
        }
    }
    if (shortened && !ApplyTimeouts(port, static_cast<DWORD>(readTimeout)))
        ok = false;
    received = count;
    return ok;
}

bool RS232::WritePort(const char* data, std::size_t size) {
    const HANDLE port = AsHandle(handle);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        // Without a write timeout a successful WriteFile that wrote nothing would repeat forever.
        if (!WriteFile(port, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}
