// The real termios backend of RS232 over a pseudo-terminal. The first byte chooses the port's
// parity; then each chunk is a control byte, a length byte and that many bytes, which the device
// sends at once. The port takes each chunk in Reads of the size the control byte gives, and
// with its low bit set stops after the first Read and discards the rest. What Read and
// DiscardInput deliver must be the bytes sent without NULs, in order, none more: with parity on
// the driver doubles every 0xFF, and the decoding must undo that.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TermiosLine.h"
#include "link/Rs232.h"

namespace {

constexpr int32_t timeoutMs = 2000; // only a hang's guard: every Read asks for bytes already there

std::string WithoutNuls(const std::string& sent) {
    std::string kept;
    for (char byte : sent) {
        if (byte != '\0')
            kept.push_back(byte);
    }
    return kept;
}

std::size_t QueuedFor(const std::string& sent, bool parity) {
    std::size_t queued = sent.size();
    for (char byte : sent) {
        if (parity && byte == '\xFF')
            ++queued;
    }
    return queued;
}

// Reads `count` bytes in pieces of at most `piece`, and requires them to be what was expected.
void ReadExpected(RS232& port, const std::string& expected, std::size_t& at, std::size_t count,
                  std::size_t piece) {
    std::vector<char> buffer(piece + 1);
    const std::size_t end = at + count;
    while (at < end) {
        const std::size_t wanted = std::min(piece, end - at);
        std::fill(buffer.begin(), buffer.end(), '#');
        unsigned received = 0;
        Require(port.Read(buffer.data(), static_cast<int>(wanted), received), "Read works");
        Require(received == wanted, "Read delivers every byte that was there");
        Require(buffer[wanted] == '#', "Read stays inside the buffer");
        Require(expected.compare(at, received, buffer.data(), received) == 0,
                "Read delivers the bytes sent, in order");
        at += received;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    TermiosLine& line = TermiosLine::Instance();
    const auto parity = static_cast<uint8_t>((data[0] & 3) % 3);
    RS232 port;
    Require(port.Configure("COM1", 9600, parity, 1, timeoutMs), "the port takes the settings");
    Require(port.Open(), "the port opens");
    Require(port.DiscardInput() == 0, "a fresh line holds nothing");

    std::size_t at = 1;
    while (at + 2 <= size) {
        const uint8_t control = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::string sent(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;

        Require(line.SendQueued(sent, QueuedFor(sent, parity != 0)), "the sent bytes arrive");
        const std::string expected = WithoutNuls(sent);
        const std::size_t piece = 1 + (control >> 1);
        std::size_t delivered = 0;
        if ((control & 1) != 0) {
            ReadExpected(port, expected, delivered, std::min(piece, expected.size()), piece);
            Require(port.DiscardInput() == expected.size() - delivered,
                    "DiscardInput counts exactly what was not read");
        } else {
            ReadExpected(port, expected, delivered, expected.size(), piece);
        }
        // NULs behind the last byte wanted may still wait in the driver; they count for nothing.
        Require(port.DiscardInput() == 0, "nothing is left over");
        Require(line.Queued() == 0, "DiscardInput empties the driver's queue");
    }
    port.Close();
    return 0;
}
