// Reference readings of a reply line for the fuzz targets, written apart from the manager's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ReplyText {
public:
    // Every character of code 0x20 or less.
    static const std::string& Blanks();
    // The whole number before the first space: an optional sign, then digits only, within
    // 32 bits; none when there is no space or the text before it is anything else.
    static std::optional<int32_t> Status(const std::string& reply);
    // An optional sign, then digits only, within 32 bits.
    static std::optional<int32_t> Integer(const std::string& text);
    // What follows the first space, split at runs of spaces, with every blank stripped from both
    // ends of the whole and from the start of each argument after a space.
    static std::vector<std::string> Arguments(const std::string& reply);
};
