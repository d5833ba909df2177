// The one serial port: opened by COM name, 8-bit raw transfer, no flow control, one total read
// timeout, writes without a timeout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "OpenFailure.h"
#include "ParityMarkDecoder.h"

class RS232 {
public:
    RS232() = default;
    ~RS232();
    RS232(const RS232&) = delete;
    RS232& operator=(const RS232&) = delete;

    // Checks and stores in order; stops at the first refused value, keeping what it stored.
    bool Configure(const std::string& portName, int32_t baudRate, uint8_t parity, uint8_t stopBits,
                   int32_t readTimeout);
    bool Open();
    void Close();
    // Waits until `wanted` bytes arrived or the read timeout passed; a timeout is not a failure.
    bool Read(char* buffer, int wanted, unsigned& received);
    bool Write(const std::string& text);

    // The cause of the last failed Open; Kind::None after a successful one.
    const OpenFailure& LastOpenFailure() const { return openFailure; }

    bool IsOpen() const { return isOpen; }
    const std::string& PortName() const { return portName; }
    int32_t BaudRate() const { return baudRate; }
    uint8_t Parity() const { return parity; }
    uint8_t StopBits() const { return stopBits; }
    int32_t ReadTimeout() const { return readTimeout; }

private:
    // The platform's half, called only in the state that the public operation checked.
    bool OpenPort();
    void ClosePort();
    bool ReadPort(char* buffer, int wanted, unsigned& received);
    bool WritePort(const char* data, std::size_t size);

    // What the backends share: bytes carried over from the last read go first; bytes from the
    // driver have their parity marks undone and their NULs dropped, and what does not fit the
    // caller's buffer is carried over. Both give how many bytes went into `buffer`.
    std::size_t TakeCarried(char* buffer, std::size_t room);
    std::size_t Deliver(std::string_view raw, char* buffer, std::size_t room);

    OpenFailure openFailure;
    ParityMarkDecoder marks;
    std::string carry; // decoded bytes that did not fit the caller's buffer

    intptr_t handle = -1; // a descriptor here, a HANDLE on Windows
    int32_t readTimeout = 0;
    std::string portName = "COM1";
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    int32_t baudRate = 9600;
    bool isOpen = false;
};
