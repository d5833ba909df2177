// The device control block and the timeouts that RS232 gives a Win32 serial port.
#include "Win32LineSettings.h"

static_assert(sizeof(DCB) == 28, "the device control block is 28 bytes");

DCB Win32LineSettings(int32_t baudRate, uint8_t parity, uint8_t stopBits) {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(baudRate);
    dcb.fBinary = 1;
    dcb.fParity = parity != 0 ? 1 : 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    // Off, so a byte with a parity error arrives as received and ErrorChar replaces nothing.
    dcb.fErrorChar = 0;
    dcb.fNull = 1;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    // Off, so a line error does not block further transfers until it is cleared.
    dcb.fAbortOnError = 0;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.XonLim = 1024;
    dcb.XoffLim = 1024;
    dcb.ByteSize = 8;
    dcb.Parity = parity; // NOPARITY, ODDPARITY and EVENPARITY are 0, 1 and 2
    // Anything but 2 means one stop bit, including the 0 of a port never configured.
    dcb.StopBits = stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x12;
    dcb.ErrorChar = 0x58;
    dcb.EofChar = 0x1B;
    dcb.EvtChar = 0x1B;
    dcb.wReserved1 = 0;
    return dcb;
}

// The wait for a first byte holds only for a constant above 0 and below MAXDWORD; without one,
// a read with an interval of MAXDWORD and no multiplier gives what is queued.
COMMTIMEOUTS Win32Timeouts(DWORD firstByteMs) {
    COMMTIMEOUTS timeouts = Win32NoWaitTimeouts();
    if (firstByteMs > 0) {
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = firstByteMs < MAXDWORD ? firstByteMs : MAXDWORD - 1;
    }
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = win32WriteSliceMs;
    return timeouts;
}

COMMTIMEOUTS Win32NoWaitTimeouts() {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = win32WriteSliceMs;
    return timeouts;
}
