// The marks of received error bytes undone, whichever way the bytes are split between reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/ParityMarkDecoder.h"

namespace {

struct DecodeCase {
    const char* what;
    bool marking;
    std::string raw;
    std::string delivered;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

const std::vector<DecodeCase> cases = {
    {"plain text", true, "PASS 1234\r\n", "PASS 1234\r\n"},
    {"doubled 0xFF is one 0xFF", true, Bytes({'a', 0xFF, 0xFF, 'b'}), Bytes({'a', 0xFF, 'b'})},
    {"error byte delivered as received", true, Bytes({'1', 0xFF, 0x00, '0', '\r'}), "10\r"},
    {"error byte that is 0xFF", true, Bytes({0xFF, 0x00, 0xFF, 'x'}), Bytes({0xFF, 'x'})},
    {"error byte that is NUL stays NUL", true, Bytes({0xFF, 0x00, 0x00}), Bytes({0x00})},
    {"marks back to back", true, Bytes({0xFF, 0x00, 'A', 0xFF, 0xFF, 0xFF, 0x00, 'B'}),
     Bytes({'A', 0xFF, 'B'})},
    {"lone 0xFF loses nothing", true, Bytes({0xFF, 'q', 'r'}), Bytes({0xFF, 'q', 'r'})},
    {"no marking: every byte as it is", false, Bytes({0xFF, 0x00, 'A', 0xFF, 0xFF}),
     Bytes({0xFF, 0x00, 'A', 0xFF, 0xFF})},
};

TEST(ParityMarkDecoder, DeliversTheReceivedBytesForEverySplit) {
    for (const auto& c : cases) {
        for (std::size_t chunk = 1; chunk <= c.raw.size(); ++chunk) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            ParityMarkDecoder decoder;
            decoder.Reset(c.marking);
            std::string out;
            for (std::size_t at = 0; at < c.raw.size(); at += chunk)
                decoder.Decode(std::string_view(c.raw).substr(at, chunk), out);
            EXPECT_EQ(out, c.delivered);
            // Nothing is held back: the next plain byte follows at once.
            decoder.Decode("Z", out);
            EXPECT_EQ(out, c.delivered + "Z");
        }
    }
}

TEST(ParityMarkDecoder, UnfinishedMarkWaitsAndResetForgetsIt) {
    ParityMarkDecoder decoder;
    decoder.Reset(true);
    std::string out;
    decoder.Decode(Bytes({'a', 0xFF, 0x00}), out);
    EXPECT_EQ(out, "a");
    decoder.Decode("x", out);
    EXPECT_EQ(out, "ax"); // the marked byte, completed by the next call

    out.clear();
    decoder.Decode(Bytes({'a', 0xFF, 0x00}), out);
    decoder.Reset(true);
    // Held on to, the mark would take the first 0xFF and leave the second escaping the 'c'.
    decoder.Decode(Bytes({0xFF, 0xFF, 'c'}), out);
    EXPECT_EQ(out, Bytes({'a', 0xFF, 'c'}));
}

} // namespace
