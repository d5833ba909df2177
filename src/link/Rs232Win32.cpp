// RS232 on the Win32 serial calls: one synchronous handle, the line settings in a DCB, a single
// total read timeout and no write timeout.
#include "Rs232.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

namespace {

static_assert(sizeof(DCB) == 28, "the device control block is 28 bytes");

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

DCB LineSettings(int32_t baudRate, uint8_t parity, uint8_t stopBits) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.fBinary = 1;
    dcb.fParity = parity != 0 ? 1 : 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 1;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = 0;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.XonLim = 1024;
    dcb.XoffLim = 1024;
    dcb.ByteSize = 8;
    dcb.Parity = parity; // NOPARITY, ODDPARITY and EVENPARITY are 0, 1 and 2
    dcb.StopBits = stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x12;
    dcb.ErrorChar = 0x58;
    dcb.EofChar = 0x1B;
    dcb.EvtChar = 0x1B;
    dcb.wReserved1 = 0;
    return dcb;
}

constexpr DWORD readChunk = 4096;

// A read gives what is queued at once, waits up to `firstByteMs` for a first byte when nothing
// is, and returns as soon as one is there. No write timeout.
bool ApplyTimeouts(HANDLE port, DWORD firstByteMs) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = firstByteMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = 0;
    return SetCommTimeouts(port, &timeouts) != 0;
}

// A read gives what is queued at once, nothing when nothing is.
bool ApplyNoWait(HANDLE port) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    return SetCommTimeouts(port, &timeouts) != 0;
}

// The constant must stay below MAXDWORD; zero or less is no total timeout at all.
DWORD FirstByteWait(int32_t readTimeout) {
    return readTimeout > 0 ? static_cast<DWORD>(readTimeout) : MAXDWORD - 1;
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
    DCB dcb = LineSettings(baudRate, parity, stopBits);
    if (!SetCommState(port.Get(), &dcb))
        return false;
    if (!ApplyTimeouts(port.Get(), FirstByteWait(readTimeout)))
        return false;
    carry.clear();
    handle = reinterpret_cast<intptr_t>(port.Release());
    return true;
}

void RS232::ClosePort() {
    CloseHandle(AsHandle(std::exchange(handle, -1)));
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
