// RS232's platform half on the in-memory port: the same decoding of the driver's bytes as on a
// terminal, with an empty queue standing for a read timeout.
#include "link/Rs232.h"

#include "MemoryPort.h"

#include <algorithm>
#include <cstring>
#include <string_view>

bool RS232::OpenPort() {
    MemoryPort::Instance().Open();
    marks.Reset(parity != 0);
    carry.clear();
    handle = 0;
    return true;
}

void RS232::ClosePort() {
    MemoryPort::Instance().Close();
    handle = -1;
}

bool RS232::ReadPort(char* buffer, int wanted, unsigned& received) {
    MemoryPort& device = MemoryPort::Instance();
    const auto room = static_cast<std::size_t>(wanted);
    std::size_t count = TakeCarried(buffer, room);
    while (count < room) {
        if (device.Drained()) {
            received = static_cast<unsigned>(count);
            return !device.HangsUp();
        }
        Keep(device.Take(4096));
        count += TakeCarried(buffer + count, room - count);
    }
    received = static_cast<unsigned>(count);
    return true;
}

std::size_t RS232::DrainPort() {
    MemoryPort& device = MemoryPort::Instance();
    std::size_t kept = 0;
    while (!device.Drained())
        kept += Keep(device.Take(4096));
    return kept;
}

// An empty queue is a timeout of any length.
bool RS232::ApplyReadTimeout() {
    return true;
}

bool RS232::WritePort(const char* data, std::size_t size) {
    MemoryPort::Instance().Write(std::string_view(data, size));
    return true;
}
