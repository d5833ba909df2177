// Line speeds that have no Bnnn constant (14400 on Linux), set through the kernel's own interface.
#pragma once

#include <cstdint>

namespace termios_speed {

// Sets both directions of the open terminal `fd` to `baud` and checks that the driver took it.
bool SetCustom(int fd, int32_t baud);

} // namespace termios_speed
