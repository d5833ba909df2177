// RS232's platform half on the in-memory port: the same decoding of the driver's bytes as on a
// terminal, with an empty queue standing for a read timeout.
#include "Rs232.h"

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
    std::size_t count = std::min(carry.size(), room);
    std::memcpy(buffer, carry.data(), count);
    carry.erase(0, count);
    std::string decoded;
    while (count < room) {
        if (device.Drained()) {
            received = static_cast<unsigned>(count);
            return !device.HangsUp();
        }
        const std::string raw = device.Take(std::min<std::size_t>(512, room - count));
        decoded.clear();
        marks.Decode(raw, decoded);
        // The line's NUL bytes are discarded, as the port's settings ask.
        decoded.erase(std::remove(decoded.begin(), decoded.end(), '\0'), decoded.end());
        const std::size_t fit = std::min(decoded.size(), room - count);
        std::memcpy(buffer + count, decoded.data(), fit);
        carry.append(decoded, fit);
        count += fit;
    }
    received = static_cast<unsigned>(count);
    return true;
}

bool RS232::WritePort(const char* data, std::size_t size) {
    MemoryPort::Instance().Write(std::string_view(data, size));
    return true;
}
