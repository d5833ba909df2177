// The manager on the in-memory port, set up the way the program sets it up before a task.
#include "ManagerSession.h"

#include "FuzzCheck.h"
#include "MemoryPort.h"
#include "platform/DecimalSeparator.h"

namespace {
// Builds the valid record that LogIn hands to SetConf; its password is the fallback when the typed
// one is refused there.
CDeviceConf StartConf() {
    CDeviceConf conf;
    conf.stopBits = 1;
    conf.parity = 0;
    conf.baudRate = 9600;
    conf.password = "tajne1";
    conf.numbers = {"48123456789", "48987654321", CDeviceConf::EmptyNumber};
    conf.numberFlags = {1, 0, 1};
    conf.timeHole = 600;
    conf.notifyMask = 0x0A5;
    const struct {
        int32_t degrees, minutes;
        double seconds;
        char direction;
    } corners[] = {{54, 50, 0.0, 'N'}, {49, 0, 12.5, 'N'}, {14, 7, 30.0, 'E'}, {24, 9, 0.0, 'E'}};
    // The corners are matched by index: 0 and 1 get latitudes (N), 2 and 3 longitudes (E).
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        CBoundary& corner = *conf.boundaries[i];
        corner.degrees = corners[i].degrees;
        corner.minutes = corners[i].minutes;
        corner.seconds = corners[i].seconds;
        corner.direction = corners[i].direction;
    }
    return conf;
}
} // namespace

// The port is one shared instance, so it is reset before anything else, or bytes and answers from
// an earlier session would leak into this one.
ManagerSession::ManagerSession(char separator, uint8_t parity, int32_t baudRate) {
    MemoryPort::Instance().Reset();
    platform::SetDecimalSeparator(separator);
    manager.SetLogSink(this);
    manager.SetProgressBar(this);
    CConnOptions options;
    options.parity = parity;
    options.baudRate = baudRate;
    Require(manager.SetOptions(options) && manager.Connect(), "the memory port connects");
}

// Disconnecting in the body happens while logLines still exists; as a member declared after
// manager, it is destroyed first.
ManagerSession::~ManagerSession() {
    manager.Disconnect();
    MemoryPort::Instance().Reset();
}

void ManagerSession::LogIn(const std::string& password) {
    // TryLogIn returns false just for a password with a CR or LF, so "ab\rc" leads to a second
    // login with the default password.
    if (!TryLogIn(password))
        Require(TryLogIn(CConnOptions::DefaultPassword()), "the default password logs in");
    CDeviceConf start = StartConf();
    start.password = password;
    if (!manager.SetConf(start))
        Require(manager.SetConf(StartConf()), "the starting record is valid");
    // Progress counts from here, so steps reported during the login are left out.
    progress = 0;
    loginUnconfirmed = true;
}

bool ManagerSession::TryLogIn(const std::string& password) {
    manager.Disconnect();
    // Starting from the current options keeps the parity and baud rate the constructor set.
    CConnOptions options = manager.Options();
    options.password = password;
    Require(manager.SetOptions(options) && manager.Connect(), "the memory port connects");
    // The answer must be queued before Login, since the port sends it when the PASS line's CR LF
    // is written. An answer left by a refused login is replaced here.
    MemoryPort::Instance().AnswerLines({"10 \r\n"});
    const std::size_t offset = WrittenSoFar();
    std::string report;
    const bool loggedIn = manager.Login(report);
    const bool breaksLine = password.find_first_of("\r\n") != std::string::npos;
    Require(loggedIn != breaksLine, "a login fails exactly when its password holds a CR or LF");
    if (breaksLine)
        Require(WrittenSoFar() == offset, "a password that would break the PASS line is not sent");
    else
        Require(LinesSince(offset) == std::vector<std::string>{"PASS " + password},
                "the login sends its password unchanged");
    return loggedIn;
}

std::size_t ManagerSession::WrittenSoFar() const {
    return MemoryPort::Instance().Written().size();
}

// Only a CR LF pair ends a line: a lone CR or LF stays in the text, and an unfinished tail is left
// out. With "PASS a\r\nSANM 1\r\n" and offset 8, the pair is found at 14, giving "SANM 1", and
// offset becomes 16.
std::vector<std::string> ManagerSession::LinesSince(std::size_t offset) const {
    const std::string& written = MemoryPort::Instance().Written();
    std::vector<std::string> lines;
    for (std::size_t end = written.find("\r\n", offset); end != std::string::npos;
         end = written.find("\r\n", offset)) {
        lines.push_back(written.substr(offset, end - offset));
        offset = end + 2;
    }
    return lines;
}

bool ManagerSession::WrittenAsLines() const {
    const std::string& written = MemoryPort::Instance().Written();
    std::size_t start = 0;
    while (start < written.size()) {
        const std::size_t end = written.find_first_of("\r\n", start);
        // The first CR or LF found must begin a CR LF pair, so "A\rB\r\n" fails at index 1; a tail
        // without an end fails too, while nothing written passes.
        if (end == std::string::npos || written.compare(end, 2, "\r\n") != 0)
            return false;
        start = end + 2;
    }
    return true;
}
