// Undoes the terminal driver's marking of bytes received with a parity or framing error, so that
// such bytes reach the reader as they were received, and a real 0xFF stays a single 0xFF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ParityMarkDecoder {
public:
    // With marking off every byte passes unchanged.
    void Reset(bool marking);
    // Appends the bytes that `raw` stands for; a mark split across calls is completed later.
    void Decode(std::string_view raw, std::string& out);

private:
    enum class State : uint8_t { Plain, AfterEscape, AfterMark };

    void Take(unsigned char byte, std::string& out);

    bool marking = false;
    State state = State::Plain;
};
