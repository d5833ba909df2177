// A byte stream from the device into ReceiveReply until the port has nothing more. The first
// byte chooses the port's parity and whether the device hangs up at the end; with parity on,
// the next four mark the bytes that arrive with a line error, which the driver flags before
// handing them over. Whatever arrives, the replies must add up to the bytes sent without NULs.
#include "FuzzCheck.h"
#include "ManagerSession.h"
#include "MemoryPort.h"
#include "ShownModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr std::size_t HeaderSize = 5;

struct Setup {
    uint8_t parity;
    bool hangUp;
    uint32_t errorPattern; // bit i % 32: byte i arrives with a parity or framing error
};

Setup ReadSetup(const uint8_t* header) {
    const auto parity = static_cast<uint8_t>((header[0] & 3) % 3);
    const uint32_t pattern = uint32_t{header[1]} | uint32_t{header[2]} << 8 |
                             uint32_t{header[3]} << 16 | uint32_t{header[4]} << 24;
    return {parity, (header[0] & 4) != 0, parity != 0 ? pattern : 0};
}

// What the terminal driver delivers with error marking: an error byte as 0xFF 0x00 and the byte,
// a real 0xFF doubled.
std::string AsDriverDelivers(const std::string& sent, const Setup& setup) {
    if (setup.parity == 0)
        return sent;
    std::string delivered;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if ((setup.errorPattern >> (i % 32)) & 1)
            delivered += std::string("\xFF\x00", 2) + sent[i];
        else if (sent[i] == '\xFF')
            delivered += "\xFF\xFF";
        else
            delivered += sent[i];
    }
    return delivered;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderSize)
        return 0;
    const Setup setup = ReadSetup(data);
    const std::string sent(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize);
    ManagerSession session('.', setup.parity);
    MemoryPort::Instance().Feed(AsDriverDelivers(sent, setup));
    if (setup.hangUp)
        MemoryPort::Instance().HangUpWhenDrained();

    std::string expected = sent;
    expected.erase(std::remove(expected.begin(), expected.end(), '\0'), expected.end());
    std::string received;
    const std::string previous = "previous reply";
    for (;;) {
        std::string reply = previous;
        const std::size_t logged = session.LogLines().size();
        const bool whole = session.Manager().ReceiveReply(reply);
        const bool wasLogged = session.LogLines().size() == logged + 1;
        Require(wasLogged || session.LogLines().size() == logged, "a reply is logged once at most");
        if (!wasLogged) {
            Require(!whole && setup.hangUp, "only a failed read ends without a log line");
            Require(reply == previous, "a failed read leaves the reply as it was");
            Require(expected.compare(0, received.size(), received) == 0 &&
                        expected.find("\r\n", received.size()) == std::string::npos,
                    "a failed read loses only bytes that completed no line");
            return 0;
        }
        Require(session.LogLines().back() == shown_model::InLog(reply),
                "the log shows the reply as returned, as a reply is shown");
        Require(reply.find('\0') == std::string::npos, "no reply holds a NUL");
        const std::size_t end = reply.find("\r\n");
        if (whole) {
            Require(end != std::string::npos && end + 2 == reply.size(),
                    "a whole reply holds one CR LF, at its end");
        } else {
            Require(end == std::string::npos, "a timed-out reply holds no CR LF");
        }
        received += reply;
        if (!whole) {
            Require(received == expected, "the replies add up to the bytes sent without NULs");
            return 0;
        }
        Require(received.size() <= expected.size(), "no reply holds bytes that were not sent");
    }
}
