// The driver marks an error byte x as 0xFF 0x00 x and doubles a real 0xFF (PARMRK without ISTRIP).
#include "link/ParityMarkDecoder.h"

namespace {
constexpr unsigned char escape = 0xFF;
}

void ParityMarkDecoder::Reset(bool marks) {
    marking = marks;
    state = State::Plain;
}

void ParityMarkDecoder::Decode(std::string_view raw, std::string& out) {
    for (char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (marking)
            Take(byte, out);
        else
            out.push_back(c);
    }
}

void ParityMarkDecoder::Take(unsigned char byte, std::string& out) {
    switch (state) {
    case State::Plain:
        if (byte == escape)
            state = State::AfterEscape;
        else
            out.push_back(static_cast<char>(byte));
        return;
    case State::AfterEscape:
        if (byte == escape) {
            out.push_back(static_cast<char>(escape));
            state = State::Plain;
        } else if (byte == 0) {
            state = State::AfterMark;
        } else {
            // The driver never sends a lone 0xFF; should one come, lose neither byte.
            out.push_back(static_cast<char>(escape));
            state = State::Plain;
            Take(byte, out);
        }
        return;
    case State::AfterMark:
        out.push_back(static_cast<char>(byte));
        state = State::Plain;
        return;
    }
}
