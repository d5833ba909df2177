// The reference of the read's storing.
#include "ReadModel.h"

#include "ReplyText.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace read_model {

namespace {
// Writes just the positions the text covers: "1" sets flag 0 and leaves flags 1 and 2 as they
// were, while a character other than '1' clears its flag.
void StoreFlags(CDeviceConf& conf, const std::string& flags) {
    for (std::size_t i = 0; i < 3 && i < flags.size(); ++i)
        conf.numberFlags[i] = flags[i] == '1';
}

// Unlike the flags, the mask is rebuilt from zero with character i as bit i, so "101" gives 5, a
// short text clears the higher bits and characters past the sixteenth are ignored.
void StoreMask(CDeviceConf& conf, const std::string& bits) {
    uint32_t mask = 0;
    for (std::size_t i = 0; i < bits.size() && i < 16; ++i)
        if (bits[i] == '1')
            mask |= 1u << i;
    conf.notifyMask = static_cast<uint16_t>(mask);
}

// Stop bits, parity and baud rate, each kept once one of them does not convert.
void StoreTransmission(CDeviceConf& conf, const std::vector<std::string>& arguments) {
    const std::optional<int32_t> stops = ReplyText::Integer(arguments[0]);
    if (!stops)
        return;
    // Keeps the low byte alone: 256 is stored as 0 and -1 as 255.
    conf.stopBits = static_cast<uint8_t>(*stops & 0xFF);
    const std::optional<int32_t> parity = ReplyText::Integer(arguments[1]);
    if (!parity)
        return;
    conf.parity = static_cast<uint8_t>(*parity & 0xFF);
    if (const std::optional<int32_t> baud = ReplyText::Integer(arguments[2]))
        conf.baudRate = *baud;
}

void Store(CDeviceConf& conf, std::size_t row, const std::vector<std::string>& arguments) {
    const std::size_t count = arguments.size();
    // Number rows come before the single-argument check below because a count other than one still
    // stores something here: the blank number replaces the old one.
    if (row >= 6 && row <= 8) {
        conf.numbers[row - 6] = count == 1 ? arguments[0] : CDeviceConf::EmptyNumber;
        return;
    }
    if (row == 10) {
        if (count == 3)
            StoreTransmission(conf, arguments);
        return;
    }
    if (count != 1)
        return;
    if (row == 0)
        StoreFlags(conf, arguments[0]);
    else if (row <= 4)
        conf.boundaries[row - 1]->FromText(arguments[0]);
    else if (row == 5)
        StoreMask(conf, arguments[0]);
    else if (const std::optional<int32_t> seconds = ReplyText::Integer(arguments[0]))
        conf.timeHole = *seconds;
}
} // namespace

// The index of a reply is its row, so `replies` must have no gaps. A reply without status 10
// stores nothing but still takes up its row.
CDeviceConf AfterReplies(const CDeviceConf& before, const std::vector<std::string>& replies) {
    CDeviceConf conf = before;
    for (std::size_t row = 0; row < replies.size(); ++row)
        if (ReplyText::Status(replies[row]) == 10)
            Store(conf, row, ReplyText::Arguments(replies[row]));
    return conf;
}

} // namespace read_model
