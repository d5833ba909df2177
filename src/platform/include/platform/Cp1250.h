// Windows-1250 (Central European) bytes to and from Unicode, lossless for all 256 byte values:
// the five bytes the code page leaves undefined map to the C1 control points of the same value.
#pragma once

#include <string>
#include <string_view>

namespace platform {

char16_t Cp1250ToUnicode(unsigned char byte);

// False when the code point has no byte in Windows-1250.
bool UnicodeToCp1250(char16_t codePoint, unsigned char& byte);

// The core's UTF-8 literals as Windows-1250; characters with no byte become '?'.
std::string Utf8ToCp1250(std::string_view utf8);

} // namespace platform
