// The simulated locator for test programs under wine: a Windows program cannot make a
// pseudo-terminal, so the simulator runs in nuvar-sim-pool on the Linux side and this side
// drives it over the pool's control channel (127.0.0.1, the port in NUVAR_SIM_POOL). Start
// takes a free COM port of the pool; the port is the pool's again when the simulator is
// destroyed. SlavePath is that COM name; a port folder has no meaning here, and no trace is
// carried over.
#include "sim/LocatorSim.h"

#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "SimControlWire.h"

namespace sim {

namespace {

// Throws on malformed hex, so a damaged reply stops the test instead of passing as data. The word
// "-" gives an empty string.
std::string FromHex(const std::string& text) {
    std::string bytes;
    if (!wire::Unhex(text, bytes))
        throw std::runtime_error("the simulator pool sent bad hex: " + text);
    return bytes;
}

} // namespace

struct LocatorSim::Impl {
    // The settings wait here until Start sends them. They are not updated afterwards: Current and
    // Permanent ask the pool each time.
    explicit Impl(DeviceSettings initial) : settings(std::move(initial)) {}
    ~Impl() { Disconnect(); }

    bool Connect() {
        const char* port = std::getenv("NUVAR_SIM_POOL");
        if (port == nullptr || *port == '\0')
            return false;
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
            return false;
        // Set before the socket is made, so that Disconnect balances WSAStartup even when the
        // socket or the connection fails.
        started = true;
        channel = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return channel != INVALID_SOCKET &&
               connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    void Disconnect() {
        // The exchange marks the channel closed, so a second call, as from the destructor after a
        // failed Start, closes nothing twice. The socket goes before WSACleanup, which ends the
        // use of Winsock.
        if (channel != INVALID_SOCKET)
            closesocket(std::exchange(channel, INVALID_SOCKET));
        if (started)
            WSACleanup();
        started = false;
    }

    // The reply's words after "ok"; throws on a failed request, which is a broken test set-up.
    std::vector<std::string> Ask(const std::string& request) {
        // Held from the send to the end of the reply: replies carry no request number, so order
        // alone pairs them with requests. The lock also covers pending.
        std::lock_guard lock(guard);
        if (channel == INVALID_SOCKET)
            throw std::runtime_error("the simulator has not been started: " + request);
        const std::string bytes = request + "\n";
        if (send(channel, bytes.data(), static_cast<int>(bytes.size()), 0) !=
            static_cast<int>(bytes.size()))
            throw std::runtime_error("the simulator pool went away");
        std::string line;
        for (;;) {
            // TCP keeps no line boundaries. "ok 1\n" may arrive as "ok" and " 1\n", so the loop
            // reads until a newline is there; bytes after it stay in pending for the next call.
            const auto end = pending.find('\n');
            if (end != std::string::npos) {
                line = pending.substr(0, end);
                pending.erase(0, end + 1);
                break;
            }
            char buffer[4096];
            const int got = recv(channel, buffer, sizeof buffer, 0);
            // Zero means that the pool closed the connection, a negative value that the read
            // failed; in both cases no full reply can follow.
            if (got <= 0)
                throw std::runtime_error("the simulator pool went away");
            pending.append(buffer, static_cast<std::size_t>(got));
        }
        auto words = wire::Words(line);
        if (words.empty() || words[0] != "ok")
            throw std::runtime_error("the simulator pool refused " + request + ": " + line);
        // Callers see the arguments alone: "ok 9600 1" becomes "9600", "1".
        words.erase(words.begin());
        return words;
    }

    // Anything but the single word "1" counts as false; a refused request or a lost connection
    // throws instead.
    bool Flag(const std::string& request) {
        const auto words = Ask(request);
        return words.size() == 1 && words[0] == "1";
    }

    DeviceSettings Settings(const std::string& request) {
        DeviceSettings read;
        // Parsing starts at word 0 because Ask has already removed "ok".
        if (!wire::ParseSettings(Ask(request), 0, read))
            throw std::runtime_error("the simulator pool sent bad settings");
        return read;
    }

    std::vector<TimePoint> Times(const std::string& request) {
        const auto words = Ask(request);
        // Read once, after the reply, so that the spacing between the times is exact; all of them
        // are late by the time the reply took to arrive. An age of 1500 becomes 1.5 ms before now.
        const TimePoint now = std::chrono::steady_clock::now();
        std::vector<TimePoint> times;
        for (const std::string& word : words)
            times.push_back(now - std::chrono::microseconds(std::stoll(word)));
        return times;
    }

    DeviceSettings settings;
    std::mutex guard;
    SOCKET channel = INVALID_SOCKET;
    bool started = false;
    std::string pending;
    std::string comName;
};

LocatorSim::LocatorSim(DeviceSettings initial) : impl(std::make_unique<Impl>(std::move(initial))) {}

// Defined here, where Impl is complete, as unique_ptr needs in order to delete it. Impl's
// destructor closes the channel.
LocatorSim::~LocatorSim() = default;

bool LocatorSim::Start() {
    if (!impl->Connect())
        return false;
    try {
        // The settings travel as fourteen words in the order that ParseSettings reads; the answer
        // is one word, the COM name.
        const auto words = impl->Ask("take " + wire::Settings(impl->settings));
        if (words.size() != 1)
            return false;
        impl->comName = words[0];
        return true;
    } catch (const std::runtime_error&) {
        // Drops the channel after a failed request, so that later requests report a simulator that
        // was not started.
        impl->Disconnect();
        return false;
    }
}

void LocatorSim::Stop() {
    // Without a channel there is nothing to stop, and Ask would throw. The channel itself stays
    // open until Disconnect.
    if (impl->channel != INVALID_SOCKET)
        impl->Ask("stop");
}

bool LocatorSim::Restart() {
    return impl->Flag("restart");
}

const std::string& LocatorSim::SlavePath() const {
    return impl->comName;
}

bool LocatorSim::HungUp() const {
    return impl->Flag("hungup");
}

bool LocatorSim::Publish(const std::string&, int) {
    return false;
}

void LocatorSim::SetFault(const std::string& command, Fault fault, bool once) {
    // The fault travels as its position in the enum, so both sides must be built with the same
    // order. Refuse once on GTBN is "fault 4754424e 1 1". Hex also keeps a command with a space,
    // such as "GBND 2", one word.
    impl->Ask("fault " + wire::Hex(command) + " " + std::to_string(static_cast<int>(fault)) +
              (once ? " 1" : " 0"));
}

void LocatorSim::SetReply(const std::string& command, const std::string& rawReply, bool once) {
    impl->Ask("reply " + wire::Hex(command) + " " + wire::Hex(rawReply) + (once ? " 1" : " 0"));
}

void LocatorSim::ClearFaults() {
    impl->Ask("clearfaults");
}

void LocatorSim::SetPacing(int baud) {
    impl->Ask("pacing " + std::to_string(baud));
}

void LocatorSim::SetStreamInterval(int milliseconds) {
    impl->Ask("streaminterval " + std::to_string(milliseconds));
}

void LocatorSim::SetStreamLead(const std::string& bytes) {
    impl->Ask("streamlead " + wire::Hex(bytes));
}

void LocatorSim::SendRaw(const std::string& bytes) {
    impl->Ask("sendraw " + wire::Hex(bytes));
}

void LocatorSim::SetTrace(Trace) {
    throw std::logic_error("a trace of the simulator is not carried over the control channel");
}

std::vector<std::string> LocatorSim::ReceivedLines() const {
    std::vector<std::string> lines;
    for (const std::string& word : impl->Ask("received"))
        lines.push_back(FromHex(word));
    return lines;
}

std::string LocatorSim::ReceivedBytes() const {
    const auto words = impl->Ask("receivedbytes");
    // An empty record arrives as "-", still one word.
    return words.size() == 1 ? FromHex(words[0]) : std::string();
}

std::string LocatorSim::SentBytes() const {
    const auto words = impl->Ask("sentbytes");
    return words.size() == 1 ? FromHex(words[0]) : std::string();
}

void LocatorSim::SetTimestamps(bool keep) {
    impl->Ask(std::string("timestamps ") + (keep ? "1" : "0"));
}

// The pool gives each time as its age in microseconds when it replied: the two sides' clocks
// do not share an epoch.
std::vector<LocatorSim::TimePoint> LocatorSim::ReceivedTimes() const {
    return impl->Times("receivedtimes");
}

std::vector<LocatorSim::TimePoint> LocatorSim::SentTimes() const {
    return impl->Times("senttimes");
}

void LocatorSim::ClearReceived() {
    impl->Ask("clearreceived");
}

bool LocatorSim::WaitReceived(std::size_t count, int timeoutMs) const {
    // The wait takes place in the pool while Ask holds the lock, so requests from other threads
    // are held up until it ends.
    return impl->Flag("waitreceived " + std::to_string(count) + " " + std::to_string(timeoutMs));
}

DeviceSettings LocatorSim::Current() const {
    return impl->Settings("current");
}

DeviceSettings LocatorSim::Permanent() const {
    return impl->Settings("permanent");
}

bool LocatorSim::LineSettings(int& baudRate, int& stopBits) const {
    const auto words = impl->Ask("line");
    if (words.size() != 2)
        return false;
    baudRate = std::atoi(words[0].c_str());
    stopBits = std::atoi(words[1].c_str());
    // A rate of 0, which atoi also gives for text that is not a number, means no usable rate; both
    // outputs have been overwritten by then.
    return baudRate != 0;
}

bool LocatorSim::LoggedIn() const {
    return impl->Flag("loggedin");
}

} // namespace sim
