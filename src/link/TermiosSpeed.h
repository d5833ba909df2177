// Line speeds that have no Bnnn constant (14400 on Linux), set through the kernel's own interface,
// and the line settings as the kernel holds them, custom speeds included.
#pragma once

#include <cstdint>

namespace termios_speed {

// Sets both directions of the open terminal `fd` to `baud` and checks that the driver took it.
bool SetCustom(int fd, int32_t baud);

// What a terminal's line was set to when it was found, to be put back as it was: the C
// library's structure cannot carry a speed that has no Bnnn constant.
class FoundLine {
public:
    bool Read(int fd);
    // Nothing happens unless Read succeeded; a line that has gone takes nothing.
    void PutBack(int fd) const;

private:
    alignas(8) unsigned char settings[64] = {};
    bool read = false;
};

} // namespace termios_speed
