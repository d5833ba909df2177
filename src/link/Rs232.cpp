// The platform-independent half of RS232: the checks of Configure and the open/closed states.
#include "link/Rs232.h"

#include "link/PortRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

RS232::~RS232() {
    Close();
}

bool RS232::Configure(const std::string& name, int32_t baud, uint8_t parityCode, uint8_t stops,
                      int32_t timeout) {
    if (isOpen || !IsComName(name))
        return false;
    // Stored ahead of the next check: COM3 with 1200 baud gives false, yet portName is now COM3
    // and baudRate is unchanged.
    portName = name;
    if (!IsPortBaudRate(baud))
        return false;
    baudRate = baud;
    if (parityCode > 2)
        return false;
    parity = parityCode;
    if (stops != 1 && stops != 2)
        return false;
    stopBits = stops;
    readTimeout = timeout;
    return true;
}

bool RS232::SetReadTimeout(int32_t milliseconds) {
    readTimeout = milliseconds;
    return !isOpen || ApplyReadTimeout();
}

bool RS232::Open() {
    if (isOpen)
        return false;
    openFailure = OpenFailure{};
    deviceGone = false;
    isOpen = OpenPort();
    return isOpen;
}

void RS232::Close() {
    if (!isOpen)
        return;
    isOpen = false;
    ClosePort();
}

bool RS232::Read(char* buffer, int wanted, unsigned& received) {
    received = 0;
    if (!isOpen)
        return false;
    if (wanted <= 0)
        return true;
    if (ReadPort(buffer, wanted, received))
        return true;
    Lose();
    return false;
}

bool RS232::Write(const std::string& text) {
    if (!isOpen)
        return false;
    if (text.empty())
        return true;
    if (WritePort(text.data(), text.size()))
        return true;
    // A write that a stop request ended leaves a working line behind.
    if (!StopRequested())
        Lose();
    return false;
}

// Every platform read and write waits for the line and fails only when the device does; the
// port is released at once, so that the lock file and the descriptor do not outlive it.
void RS232::Lose() {
    deviceGone = true;
    Close();
}

void RS232::SetProcessTable(std::shared_ptr<const ProcessTable> table) {
    processes = std::move(table);
}

std::size_t RS232::DiscardInput() {
    if (!isOpen)
        return 0;
    // The size is taken before DrainPort, whose Keep appends to carry: 3 carried and 5 drained
    // give 8, while a size taken afterwards would count the 5 twice.
    const std::size_t buffered = std::exchange(carry, std::string()).size();
    const std::size_t drained = DrainPort();
    carry.clear();
    return buffered + drained;
}

std::size_t RS232::TakeCarried(char* buffer, std::size_t room) {
    // What does not fit stays for the next read: with ABCDE carried and room for 2, AB goes out
    // and CDE remains.
    const std::size_t count = std::min(carry.size(), room);
    std::memcpy(buffer, carry.data(), count);
    carry.erase(0, count);
    return count;
}

std::size_t RS232::Keep(std::string_view raw) {
    // Marks are decoded before NULs are dropped, since a parity mark itself contains a NUL. Bytes
    // before this position were filtered when they were added.
    const std::size_t before = carry.size();
    marks.Decode(raw, carry);
    // The line's NUL bytes are discarded, as the port's settings ask.
    carry.erase(std::remove(carry.begin() + static_cast<std::ptrdiff_t>(before), carry.end(), '\0'),
                carry.end());
    return carry.size() - before;
}
