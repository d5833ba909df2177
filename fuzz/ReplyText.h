// Reference readings of a reply line for the fuzz targets, written apart from the manager's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class ReplyText {
public:
    // Every character of code 0x20 or less.
    static const std::string& Blanks();
    // The whole number before the first space: an optional sign, then digits only, within
    // 32 bits; none when there is no space or the text before it is anything else.
    static std::optional<int32_t> Status(const std::string& reply);
};
