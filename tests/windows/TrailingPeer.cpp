#include "TrailingPeer.h"

#include <poll.h>
#include <unistd.h>

TrailingPeer::~TrailingPeer() {
    stopping = true;
    if (server.joinable())
        server.join();
}

bool TrailingPeer::Start() {
    if (!line.Open())
        return false;
    server = std::thread([this] { Serve(); });
    return true;
}

// One write for the reply and the line after it, so that both are on the line together.
void TrailingPeer::Serve() {
    const int master = line.Master();
    std::string received;
    char chunk[256];
    while (!stopping) {
        pollfd waiter{master, POLLIN, 0};
        if (poll(&waiter, 1, 100) <= 0 || (waiter.revents & POLLIN) == 0)
            continue;
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0)
            continue;
        received.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = received.find("\r\n")) != std::string::npos;) {
            const std::string command = received.substr(0, end);
            received.erase(0, end + 2);
            const std::string answer = "10 " + command + "\r\n" + Trailer;
            // A short answer goes in whole; a line that takes less fails the test that reads it.
            [[maybe_unused]] const ssize_t put = write(master, answer.data(), answer.size());
        }
    }
}
