// RS232's platform half on the in-memory port: the same decoding of the driver's bytes as on a
// terminal, with the port's clock in place of the machine's.
#include "link/Rs232.h"

#include "MemoryPort.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {
constexpr std::size_t readChunk = 4096;
} // namespace

bool RS232::OpenPort() {
    MemoryPort::Instance().Open(baudRate);
    marks.Reset(parity != 0);
    carry.clear();
    handle = 0;
    return true;
}

void RS232::ClosePort() {
    MemoryPort::Instance().Close();
    handle = -1;
}

std::chrono::steady_clock::time_point RS232::Now() const {
    return MemoryPort::Instance().Now();
}

// Waits on the port's clock: to the next byte while it comes before the deadline, else to the
// deadline, or to the moment the device went away.
bool RS232::ReadPort(char* buffer, int wanted, unsigned& received) {
    MemoryPort& device = MemoryPort::Instance();
    const auto deadline = device.Now() + std::chrono::milliseconds(std::max(readTimeout, 0));
    const auto room = static_cast<std::size_t>(wanted);
    std::size_t count = TakeCarried(buffer, room);
    while (count < room) {
        const std::string arrived = device.TakeArrived(readChunk);
        if (!arrived.empty()) {
            Keep(arrived);
            count += TakeCarried(buffer + count, room - count);
            continue;
        }
        const auto next = device.NextArrival();
        if (next && *next <= deadline) {
            device.WaitUntil(*next);
            continue;
        }
        const auto gone = device.GoneAt();
        if (!next && gone && *gone <= deadline) {
            device.WaitUntil(*gone);
            received = static_cast<unsigned>(count);
            return false;
        }
        device.WaitUntil(deadline);
        break;
    }
    received = static_cast<unsigned>(count);
    return true;
}

std::size_t RS232::DrainPort() {
    MemoryPort& device = MemoryPort::Instance();
    std::size_t kept = 0;
    for (std::string arrived; !(arrived = device.TakeArrived(readChunk)).empty();)
        kept += Keep(arrived);
    return kept;
}

// Every read takes its deadline from the timeout as it is then.
bool RS232::ApplyReadTimeout() {
    return true;
}

bool RS232::WritePort(const char* data, std::size_t size) {
    return MemoryPort::Instance().Write(std::string_view(data, size));
}
