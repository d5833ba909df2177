// nuvar-sim-pool: simulated locators on the Linux side for the window suites under wine, which
// cannot make pseudo-terminals of their own. Each simulator serves one COM port (a link in
// --folder that wine's port list points at); a test takes a free one over a TCP control channel
// on 127.0.0.1, starts it with its settings, sets faults and reads back the received bytes; when
// the test's connection ends, the port gets a fresh simulator and is free again.
// Prints "COMn <link>" for each port, "control <tcp port>", then "ready".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EndSignals.h"
#include "SimControlWire.h"
#include "sim/LocatorSim.h"

namespace {

namespace wire = sim::wire;

// Keeps one simulator per COM port and lends the ports to tests, with one thread to a connection.
// main publishes the ports, listens on loopback and starts the acceptor, which hands each client
// to Session; Session takes a port from Pool, renews it with the test's settings, passes each line
// to Serve and gives the port back at the end. Pool and Connections are shared between threads,
// each behind its own mutex. The end has a fixed order: first the acceptor, then the sessions
// waiting for a port, then those waiting in recv, and last the joins.
class Pool {
public:
    Pool(std::string folder, const std::vector<int>& numbers) : folder(std::move(folder)) {
        for (int com : numbers)
            free.insert(com);
    }

    // A fresh simulator on `com`, published; false when it cannot start.
    bool Renew(int com, const sim::DeviceSettings& settings) {
        std::lock_guard lock(guard);
        auto& device = devices[com];
        // The old simulator goes before the new one is built, so that one port never has two at
        // once.
        device.reset();
        device = std::make_unique<sim::LocatorSim>(settings);
        return device->Start() && device->Publish(folder, com);
    }

    // Waits for a free port and takes the lowest number out of the set. 0 means that the pool is
    // stopping, even if a port is free; it cannot be mistaken for a port, as ParseArguments lets
    // only 1 to 20 through.
    int Take() {
        std::unique_lock lock(guard);
        freed.wait(lock, [this] { return !free.empty() || stopping; });
        if (stopping)
            return 0;
        const int com = *free.begin();
        free.erase(free.begin());
        return com;
    }

    void Give(int com) {
        // Renew locks guard itself, so it has to come before the lock here. It also replaces the
        // last test's simulator, with its settings and faults, before anyone can take the port.
        Renew(com, {});
        std::lock_guard lock(guard);
        free.insert(com);
        freed.notify_one();
    }

    // The reference outlives the lock. It stays valid because, once sessions run, only the one
    // that holds com renews that port, and it does so before its first request or after its last.
    sim::LocatorSim& Device(int com) {
        std::lock_guard lock(guard);
        return *devices.at(com);
    }

    void StopAll() {
        std::lock_guard lock(guard);
        stopping = true;
        freed.notify_all();
    }

    std::string Link(int com) const { return folder + "/COM" + std::to_string(com); }

private:
    std::string folder;
    std::mutex guard;
    std::condition_variable freed;
    std::set<int> free;
    std::map<int, std::unique_ptr<sim::LocatorSim>> devices;
    bool stopping = false;
};

// Receives more only when pending holds no newline. What follows the newline stays for the next
// call: from "a\nb" the line is a, and b is left. When the connection ends or fails, an unfinished
// line is not handed out.
bool ReadLine(int socket, std::string& pending, std::string& line) {
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WriteLine(int socket, const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error here instead of a SIGPIPE that would end the whole pool.
        const ssize_t put = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

int Number(const std::string& word) {
    return std::atoi(word.c_str());
}

// Each time as its age now, in microseconds: the other side's clock has an epoch of its own.
std::string Ages(const std::vector<sim::LocatorSim::TimePoint>& times) {
    // One reading of the clock serves all times, so the gaps survive: ages 1500 and 500 are still
    // 1000 microseconds apart.
    const auto now = std::chrono::steady_clock::now();
    std::string reply = "ok";
    for (const auto& time : times) {
        reply += ' ';
        reply += std::to_string(
            std::chrono::duration_cast<std::chrono::microseconds>(now - time).count());
    }
    return reply;
}

std::string Flag(bool value) {
    return value ? "ok 1" : "ok 0";
}

// One request of a test on its simulator; the reply line.
std::string Serve(sim::LocatorSim& device, const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    std::string a, b;
    const std::size_t n = words.size();
    // Where a condition checks the word count or the hex, a request that does not fit falls
    // through to the error reply at the end, and the connection goes on.
    if (verb == "fault" && n == 4 && wire::Unhex(words[1], a)) {
        device.SetFault(a, static_cast<sim::Fault>(Number(words[2])), words[3] == "1");
    } else if (verb == "reply" && n == 4 && wire::Unhex(words[1], a) && wire::Unhex(words[2], b)) {
        device.SetReply(a, b, words[3] == "1");
    } else if (verb == "clearfaults") {
        device.ClearFaults();
    } else if (verb == "pacing" && n == 2) {
        device.SetPacing(Number(words[1]));
    } else if (verb == "streaminterval" && n == 2) {
        device.SetStreamInterval(Number(words[1]));
    } else if (verb == "streamlead" && n == 2 && wire::Unhex(words[1], a)) {
        device.SetStreamLead(a);
    } else if (verb == "sendraw" && n == 2 && wire::Unhex(words[1], a)) {
        device.SendRaw(a);
    } else if (verb == "timestamps" && n == 2) {
        device.SetTimestamps(words[1] == "1");
    } else if (verb == "receivedtimes") {
        return Ages(device.ReceivedTimes());
    } else if (verb == "senttimes") {
        return Ages(device.SentTimes());
    } else if (verb == "clearreceived") {
        device.ClearReceived();
    } else if (verb == "restart") {
        return Flag(device.Restart());
    } else if (verb == "stop") {
        device.Stop();
    } else if (verb == "received") {
        std::string reply = "ok";
        for (const std::string& line : device.ReceivedLines()) {
            reply += ' ';
            reply += wire::Hex(line);
        }
        return reply;
    } else if (verb == "receivedbytes") {
        return "ok " + wire::Hex(device.ReceivedBytes());
    } else if (verb == "sentbytes") {
        return "ok " + wire::Hex(device.SentBytes());
    } else if (verb == "waitreceived" && n == 3) {
        return Flag(
            device.WaitReceived(static_cast<std::size_t>(Number(words[1])), Number(words[2])));
    } else if (verb == "current") {
        return "ok " + wire::Settings(device.Current());
    } else if (verb == "permanent") {
        return "ok " + wire::Settings(device.Permanent());
    } else if (verb == "loggedin") {
        return Flag(device.LoggedIn());
    } else if (verb == "line") {
        int baud = 0, stopBits = 0;
        if (!device.LineSettings(baud, stopBits))
            baud = stopBits = 0;
        return "ok " + std::to_string(baud) + " " + std::to_string(stopBits);
    } else if (verb == "hungup") {
        return Flag(device.HungUp());
    } else {
        return "error unknown request " + verb;
    }
    return "ok";
}

// The open connections, so that an ending pool can break off the sessions still waiting in recv.
class Connections {
public:
    void Add(int socket) {
        std::lock_guard lock(guard);
        open.insert(socket);
    }
    void Close(int socket) {
        // Erased and closed under one lock, so ShutDownAll cannot reach a descriptor number that
        // the system has already given to something else.
        std::lock_guard lock(guard);
        open.erase(socket);
        close(socket);
    }
    void ShutDownAll() {
        std::lock_guard lock(guard);
        // Only shut down, not closed: recv then returns in the session, which closes the socket
        // itself.
        for (int socket : open)
            shutdown(socket, SHUT_RDWR);
    }

private:
    std::mutex guard;
    std::set<int> open;
};

// A test's connection: "take SETTINGS" first, answered "ok COMn"; then requests on that port
// until the connection ends, which frees the port.
void Session(Pool& pool, Connections& connections, int socket) {
    std::string pending, line;
    int com = 0;
    sim::DeviceSettings settings;
    if (ReadLine(socket, pending, line)) {
        const auto words = wire::Words(line);
        if (words.size() == 1 + wire::SettingsWords && words[0] == "take" &&
            wire::ParseSettings(words, 1, settings))
            com = pool.Take();
        else
            WriteLine(socket, "error expected take SETTINGS");
    }
    // 0 covers a refused first line and a stopping pool; in both there is no port to give back.
    if (com != 0) {
        if (pool.Renew(com, settings) && WriteLine(socket, "ok COM" + std::to_string(com))) {
            while (ReadLine(socket, pending, line)) {
                const auto words = wire::Words(line);
                if (words.empty() || !WriteLine(socket, Serve(pool.Device(com), words)))
                    break;
            }
        } else {
            WriteLine(socket, "error cannot start a simulator on COM" + std::to_string(com));
        }
        // Reached also when Renew or the first reply failed, so the port does not stay taken.
        pool.Give(com);
    }
    connections.Close(socket);
}

bool ParseArguments(int argc, char** argv, std::string& folder, std::vector<int>& numbers) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folder")
            folder = argv[i + 1];
        else if (option == "--com")
            numbers.push_back(std::atoi(argv[i + 1]));
        else
            return false;
    }
    // atoi gives 0 for a word that is no number, so the range check turns that away too.
    for (int com : numbers)
        if (com < 1 || com > 20)
            return false;
    // The program name and whole pairs make argc odd; --folder DIR --com has argc 4 and is
    // refused.
    return argc % 2 == 1 && !folder.empty() && !numbers.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::vector<int> numbers;
    if (!ParseArguments(argc, argv, folder, numbers)) {
        std::fprintf(stderr, "Usage: %s --folder DIR --com N [--com N]...\n", argv[0]);
        return 2;
    }
    const EndSignals end;

    Pool pool(folder, numbers);
    for (int com : numbers) {
        if (!pool.Renew(com, {})) {
            std::fprintf(stderr, "%s: cannot start a simulator on COM%d\n", argv[0], com);
            return 1;
        }
        std::printf("COM%d %s\n", com, pool.Link(com).c_str());
    }

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then puts it into address for
    // the control line.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1: %s\n", argv[0], std::strerror(errno));
        return 1;
    }
    std::printf("control %d\nready\n", ntohs(address.sin_port));
    // Output to a pipe is buffered, so without the flush a reader waiting for "ready" would not
    // see it.
    std::fflush(stdout);

    Connections connections;
    std::vector<std::thread> sessions; // only the acceptor adds, only after it ends are they joined
    std::thread acceptor([&] {
        for (;;) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            connections.Add(client);
            sessions.emplace_back(Session, std::ref(pool), std::ref(connections), client);
        }
    });

    end.Wait();
    // Makes the blocked accept4 fail, which ends the acceptor. After its join no connection is
    // added, so ShutDownAll meets every one still open.
    shutdown(listener, SHUT_RDWR);
    acceptor.join();
    // Needed before the joins: a session waiting in Take is not in recv, so shutting down its
    // socket would not wake it.
    pool.StopAll();
    connections.ShutDownAll();
    for (std::thread& session : sessions)
        session.join();
    close(listener);
    return 0;
}
