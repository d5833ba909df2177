// The device control block and the timeouts field by field, for every line the port accepts:
// wine and a pseudo-terminal cannot show parity, 14400 baud, the modem lines or the characters.
#include <gtest/gtest.h>

#include <tuple>

#include "Win32LineSettings.h"

namespace {

using Line = std::tuple<int32_t, uint8_t, uint8_t>; // baud rate, parity, stop bits

// Compares the structures that the line and timeout functions return with expected values, without
// opening a port. The parameterised test runs for each combination of baud rate, parity and stop
// bits, which also shows that the fixed fields do not vary with the line. The two plain tests
// cover the waiting and the no-wait read timeouts.
class Win32Line : public ::testing::TestWithParam<Line> {};

TEST_P(Win32Line, BlockHoldsTheLineAndTheFixedFields) {
    const auto [baud, parity, stopBits] = GetParam();
    const DCB dcb = Win32LineSettings(baud, parity, stopBits);

    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, static_cast<DWORD>(baud));
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, parity);
    EXPECT_EQ(dcb.fParity, parity != 0 ? 1u : 0u);
    // The Windows constants are not the counts: ONESTOPBIT is 0 and TWOSTOPBITS is 2, while a
    // plain 1 would mean one and a half stop bits.
    EXPECT_EQ(dcb.StopBits, stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT);

    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fDsrSensitivity, 0u);
    EXPECT_EQ(dcb.fTXContinueOnXoff, 1u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_EQ(dcb.fErrorChar, 0u);
    // With fNull set, Windows discards received NUL bytes.
    EXPECT_EQ(dcb.fNull, 1u);
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_DISABLE));
    EXPECT_EQ(dcb.fAbortOnError, 0u);
    EXPECT_EQ(dcb.fDummy2, 0u);
    EXPECT_EQ(dcb.wReserved, 0);
    EXPECT_EQ(dcb.XonLim, 1024);
    EXPECT_EQ(dcb.XoffLim, 1024);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x12);
    EXPECT_EQ(dcb.ErrorChar, 0x58);
    EXPECT_EQ(dcb.EofChar, 0x1B);
    EXPECT_EQ(dcb.EvtChar, 0x1B);
    EXPECT_EQ(dcb.wReserved1, 0);
}

// 6 baud rates, 3 parities and 2 stop bit counts make 36 lines.
INSTANTIATE_TEST_SUITE_P(EveryLine, Win32Line,
                         ::testing::Combine(::testing::Values(2400, 4800, 9600, 14400, 19200,
                                                              38400),
                                            ::testing::Values(0, 1, 2), ::testing::Values(1, 2)));

// A write gives back what it sent after a slice of time, so that a stop request is looked at.
TEST(Win32Timeouts, ReadReturnsAtTheFirstByteOrAfterTheWaitAndWritesInSlices) {
    const DWORD waits[] = {1, 300, 3000, MAXDWORD};
    for (const DWORD wait : waits) {
        const COMMTIMEOUTS timeouts = Win32Timeouts(wait);
        EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
        EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, MAXDWORD);
        EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, wait < MAXDWORD ? wait : MAXDWORD - 1);
        EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, win32WriteSliceMs);
    }
}

// No wait at all, as a read timeout of zero or less asks, is a read of what is queued.
TEST(Win32Timeouts, NoWaitReadGivesOnlyWhatIsQueued) {
    for (const COMMTIMEOUTS timeouts : {Win32NoWaitTimeouts(), Win32Timeouts(0)}) {
        EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
        EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, win32WriteSliceMs);
    }
}

} // namespace
