// The simulator suites' fixture: the real serial port talking to a simulated locator.
#include "SimSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace sim {
// Lets the suites exchange lines with the simulator over the port and inspect links in its folder.
// Exchange writes a line and collects the reply through ReadLine, and LogIn builds on Exchange.
// GoogleTest finds this printer by the namespace of its argument, so it must stay in `sim` to show
// readable settings when a comparison fails.
void PrintTo(const DeviceSettings& settings, std::ostream* out) {
    *out << "{flags " << settings.flags << ", corners";
    for (const std::string& corner : settings.corners)
        *out << " " << corner;
    *out << ", mask " << settings.mask << ", numbers";
    for (const std::string& number : settings.numbers)
        *out << " '" << number << "'";
    *out << ", time " << settings.timeHole << ", line " << settings.stopBits << " "
         << settings.parity << " " << settings.baudRate << ", password '" << settings.password
         << "'}";
}
} // namespace sim

bool ReadLine(RS232& port, std::string& line) {
    line.clear();
    // The size test comes first because size() - 2 would wrap around on a shorter line.
    while (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) {
        char byte = 0;
        unsigned received = 0;
        if (!port.Read(&byte, 1, received))
            return false;
        // A successful read of no bytes is a timeout, so the partial line is returned with true.
        if (received == 0)
            break;
        line += byte;
    }
    return true;
}

std::string ReadBytes(RS232& port, std::size_t count) {
    std::string bytes(count, '\0');
    unsigned received = 0;
    EXPECT_TRUE(port.Read(bytes.data(), static_cast<int>(count), received));
    bytes.resize(received);
    return bytes;
}

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length; -1 gives
    // an empty one.
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

bool Exists(const std::string& path) {
    struct stat status {};
    // lstat does not follow the link, so a dangling one still counts.
    return lstat(path.c_str(), &status) == 0;
}

void SimSession::OpenPort(int timeoutMs) {
    // Closed first so that a test can reopen the port with another timeout.
    port.Close();
    ASSERT_TRUE(port.Configure(simPort.ComName(), 9600, 0, 1, timeoutMs));
    ASSERT_TRUE(port.Open());
}

std::string SimSession::Exchange(const std::string& line) {
    std::string reply;
    EXPECT_TRUE(port.Write(line + "\r\n")) << line;
    EXPECT_TRUE(ReadLine(port, reply)) << line;
    return reply;
}

void SimSession::LogIn() {
    ASSERT_EQ(Exchange("PASS " + Sim().Current().password), "10 \r\n");
    // The reply has arrived by now, so the PASS line is already recorded and gets cleared.
    Sim().ClearReceived();
}

bool SimSession::NothingMore() {
    char byte = 0;
    unsigned received = 0;
    return port.Read(&byte, 1, received) && received == 0;
}
