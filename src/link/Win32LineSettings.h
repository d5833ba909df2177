// The device control block and the timeouts that RS232 gives a Win32 serial port, built apart
// from the port so that every field can be checked where no serial port can show it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

// The line: `parity` 0 none, 1 odd, 2 even; `stopBits` 1 or 2; DTR and RTS held off, no flow
// control, raw bytes, NULs dropped.
DCB Win32LineSettings(int32_t baudRate, uint8_t parity, uint8_t stopBits);

// How long a write waits for the line before it gives back what went out so far, so that a stop
// request is seen while the line is slow to take bytes.
constexpr DWORD win32WriteSliceMs = 100;

// A read gives what is queued at once, waits up to `firstByteMs` for a first byte when nothing
// is, and returns as soon as one is there; with 0 it never waits. A write returns after
// win32WriteSliceMs with what it has sent.
COMMTIMEOUTS Win32Timeouts(DWORD firstByteMs);

// A read gives what is queued at once, nothing when nothing is.
COMMTIMEOUTS Win32NoWaitTimeouts();
