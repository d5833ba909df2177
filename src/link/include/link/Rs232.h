// The one serial port: opened by COM name, 8-bit raw transfer, no flow control, one total read
// timeout, writes without a timeout.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "link/OpenFailure.h"
#include "link/ParityMarkDecoder.h"

class ProcessTable;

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
    // Throws away what has arrived and not been read: the read buffer and the driver's queue,
    // without waiting. Gives the number of bytes as Read would have delivered them (parity marks
    // undone, NULs dropped); 0 on a closed port.
    std::size_t DiscardInput();
    // Asked at least every 100 ms while a write waits for the line; when it says stop, the write
    // gives false. An empty function never stops.
    void SetStopCheck(std::function<bool()> check) { stopCheck = std::move(check); }
    // Where Open looks for other processes that hold a serial device; /proc when none is set.
    void SetProcessTable(std::shared_ptr<const ProcessTable> table);

    // The device went away while the port was open (a hang-up, an I/O error, its node gone): the
    // Read or Write that found it so closed the port at once. Cleared by the next Open.
    bool DeviceGone() const { return deviceGone; }
    // The cause of the last failed Open; Kind::None after a successful one.
    const OpenFailure& LastOpenFailure() const { return openFailure; }

    bool IsOpen() const { return isOpen; }
    const std::string& PortName() const { return portName; }
    int32_t BaudRate() const { return baudRate; }
    uint8_t Parity() const { return parity; }
    uint8_t StopBits() const { return stopBits; }
    int32_t ReadTimeout() const { return readTimeout; }
    // For the reads that follow, on an open port too; Configure's checks do not apply.
    bool SetReadTimeout(int32_t milliseconds);
    // The clock that the read timeout and the wire time of bytes are counted on.
    std::chrono::steady_clock::time_point Now() const;

private:
    // The platform's half, called only in the state that the public operation checked.
    bool OpenPort();
    void ClosePort();
    bool ReadPort(char* buffer, int wanted, unsigned& received);
    bool WritePort(const char* data, std::size_t size);
    // Reads what the driver holds without waiting, into the read buffer; gives the bytes added.
    std::size_t DrainPort();
    bool ApplyReadTimeout(); // on the open port

    // What the backends share: the read buffer is served first; bytes from the driver have their
    // parity marks undone and their NULs dropped before they join it.
    std::size_t TakeCarried(char* buffer, std::size_t room);
    std::size_t Keep(std::string_view raw);
    bool StopRequested() const { return stopCheck && stopCheck(); }
    void Lose(); // the device is gone: let the port go now

    OpenFailure openFailure;
    ParityMarkDecoder marks;
    std::string carry; // the read buffer: decoded bytes from the driver not yet delivered
    std::function<bool()> stopCheck;
    std::shared_ptr<const ProcessTable> processes;
    std::shared_ptr<void> hold; // what the platform holds beside the handle while open

    intptr_t handle = -1; // a descriptor here, a HANDLE on Windows
    int32_t readTimeout = 0;
    std::string portName = "COM1";
    uint8_t stopBits = 0;
    uint8_t parity = 0;
    int32_t baudRate = 9600;
    bool isOpen = false;
    bool deviceGone = false;
};
