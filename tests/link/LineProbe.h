// The line settings of a pseudo-terminal's slave as the kernel holds them, read through its
// master, including speeds that have no Bnnn constant.
#pragma once

#include <cstdint>

struct LineSettings {
    uint32_t input = 0, output = 0, control = 0, local = 0;
    uint32_t inputSpeed = 0, outputSpeed = 0;
    uint8_t minBytes = 0xFF, time = 0xFF;
};

bool ProbeLine(int masterFd, LineSettings& settings);
