// The reference of the read's storing.
#include "ReadModel.h"

#include "ReplyText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace read_model {

namespace {
using Arguments = std::vector<std::string>;

// Store uses each character's position as an index, so `longest` is what keeps it inside the three
// flags of row 0 and the 16 bits of row 5. Shorter texts fit too, an empty one does not.
bool OfBits(const Arguments& arguments, std::size_t longest) {
    return arguments.size() == 1 && !arguments[0].empty() && arguments[0].size() <= longest &&
           arguments[0].find_first_not_of("01") == std::string::npos;
}

// Passing here is what lets Store dereference the result of ReplyText::Integer unchecked.
bool Integers(const Arguments& arguments, std::size_t count) {
    return arguments.size() == count &&
           std::all_of(arguments.begin(), arguments.end(),
                       [](const std::string& text) { return ReplyText::Integer(text); });
}

// The letter of its kind, the degrees (two digits north and south, three east and west), two
// digits of minutes, a point and four decimals.
bool CornerForm(std::size_t corner, const Arguments& arguments) {
    if (arguments.size() != 1)
        return false;
    const std::string& text = arguments[0];
    const bool latitude = corner < 2;
    // The point follows the letter, the degrees and the minutes: "N5212.3456" has it at index 5
    // and is 10 long, "E02100.1234" at index 6 and is 11 long. Only the form counts, so
    // "N9999.9999" passes.
    const std::size_t point = latitude ? 5 : 6;
    if (text.size() != point + 5 || text[point] != '.')
        return false;
    if (latitude ? text[0] != 'N' && text[0] != 'S' : text[0] != 'E' && text[0] != 'W')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return false;
    return true;
}

// Control bytes, and the five bytes Windows-1250 leaves without a character.
bool Shows(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under 0x20, which
        // would reject accented letters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x83 || byte == 0x88 ||
               byte == 0x90 || byte == 0x98;
    });
}

bool FitsArguments(std::size_t row, const Arguments& arguments) {
    if (row == 0)
        return OfBits(arguments, 3);
    if (row <= 4)
        return CornerForm(row - 1, arguments);
    if (row == 5)
        return OfBits(arguments, 16);
    // No arguments at all fit as well, since all_of holds for an empty list; Store then writes
    // EmptyNumber.
    if (row <= 8)
        return std::all_of(arguments.begin(), arguments.end(), Shows);
    return Integers(arguments, row == 9 ? 1 : 3);
}

// Call only with arguments that FitsArguments accepted for the same row: the indexing and
// dereferencing below check nothing.
void Store(CDeviceConf& conf, std::size_t row, const Arguments& arguments) {
    if (row == 0) {
        // A shorter text leaves the later flags as they were: "10" sets flag 0, clears flag 1 and
        // does not touch flag 2.
        for (std::size_t i = 0; i < arguments[0].size(); ++i)
            conf.numberFlags[i] = arguments[0][i] == '1';
    } else if (row <= 4) {
        conf.boundaries[row - 1]->FromText(arguments[0]);
    } else if (row == 5) {
        // Built from zero, so positions the text lacks end up cleared, unlike the flags of row 0.
        // The first character is bit 0: "1101" gives 1 + 2 + 8 = 11.
        uint32_t mask = 0;
        for (std::size_t i = 0; i < arguments[0].size(); ++i)
            if (arguments[0][i] == '1')
                mask |= 1u << i;
        conf.notifyMask = static_cast<uint16_t>(mask);
    } else if (row <= 8) {
        conf.numbers[row - 6] = arguments.size() == 1 ? arguments[0] : CDeviceConf::EmptyNumber;
    } else if (row == 9) {
        conf.timeHole = *ReplyText::Integer(arguments[0]);
    } else {
        // Outside their ranges too; the one-byte fields keep the low eight bits.
        conf.stopBits = static_cast<uint8_t>(*ReplyText::Integer(arguments[0]) & 0xFF);
        // For example 258 is stored as 2 and -1 as 255.
        conf.parity = static_cast<uint8_t>(*ReplyText::Integer(arguments[1]) & 0xFF);
        conf.baudRate = *ReplyText::Integer(arguments[2]);
    }
}
} // namespace

const std::string& CommandOf(std::size_t row) {
    static const std::array<std::string, RowCount> commands{
        "GANM",   "GBND 0", "GBND 1", "GBND 2", "GBND 3", "GNMK",
        "GNUM 0", "GNUM 1", "GNUM 2", "GTBN",   "GTPM",
    };
    return commands.at(row);
}

// Ten rows of 9 and a last one of 10 bring a whole read to 100.
int ProgressOf(std::size_t row) {
    return row + 1 == RowCount ? 10 : 9;
}

// A status of 0, or none that can be read, is not a refusal, so such a reply counts as a misfit.
bool IsRefusal(const std::string& reply) {
    const std::optional<int32_t> status = ReplyText::Status(reply);
    return status && *status != 10 && *status != 0;
}

// An empty status compares unequal to 10, so an unreadable reply never reaches the argument check.
bool Fits(std::size_t row, const std::string& reply) {
    return ReplyText::Status(reply) == 10 && FitsArguments(row, ReplyText::Arguments(reply));
}

void Take(CDeviceConf& conf, std::size_t row, const std::string& reply) {
    if (Fits(row, reply))
        Store(conf, row, ReplyText::Arguments(reply));
}

// The index of a reply is its row, so `replies` must start at the first row of one attempt; rows
// past its end keep the values of `before`.
CDeviceConf AfterReplies(const CDeviceConf& before, const std::vector<std::string>& replies) {
    CDeviceConf conf = before;
    for (std::size_t row = 0; row < replies.size(); ++row)
        Take(conf, row, replies[row]);
    return conf;
}

} // namespace read_model
