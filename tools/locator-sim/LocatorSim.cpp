// The simulated locator's pseudo-terminal, its serving thread, its faults and its pacing.
#include "sim/LocatorSim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "UniqueFd.h"
#include "link/PortRules.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t GarbageLength = 8;
// A timed wake-up comes tens of microseconds late even without slack, and the last byte of a
// reply cannot catch up on the next one: the thread wakes this much early for a paced byte and
// waits out the rest awake, so the byte leaves on time, as a UART's would.
constexpr Clock::duration WakeEarly = std::chrono::microseconds(100);

struct Rule {
    Fault fault = Fault::None;
    std::optional<std::string> reply; // a scripted answer in place of the device's
    bool once = true;
};

std::string Spoil(Fault fault, const std::string& line, const std::string& reply,
                  std::mt19937& random) {
    switch (fault) {
    case Fault::Partial:
    case Fault::HangUpInReply:
        return reply.substr(0, reply.size() / 2);
    case Fault::Garbage: {
        std::uniform_int_distribution<int> printable(0x21, 0x7e);
        std::string garbage;
        for (std::size_t i = 0; i < GarbageLength; ++i)
            garbage += static_cast<char>(printable(random));
        return reply.substr(0, reply.size() - 2) + garbage + "\r\n";
    }
    case Fault::NulBytes: {
        std::string spoilt;
        for (char c : reply) {
            spoilt += '\0';
            spoilt += c;
        }
        return spoilt;
    }
    case Fault::StrayCrLf:
        return "\r\n" + reply;
    case Fault::NoSpace:
        return reply.substr(0, reply.find(' ')) + "\r\n";
    case Fault::Echo:
        return line + reply;
    case Fault::ExtraLine:
        return reply + LocatorDevice::Reply(StatusAccepted);
    default:
        return reply;
    }
}

bool MakeRaw(int fd) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool AddFlags(int fd, int flags, int descriptorFlags) {
    const int status = fcntl(fd, F_GETFL);
    const int descriptor = fcntl(fd, F_GETFD);
    return status >= 0 && descriptor >= 0 && fcntl(fd, F_SETFL, status | flags) == 0 &&
           fcntl(fd, F_SETFD, descriptor | descriptorFlags) == 0;
}

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

Clock::duration ByteTime(int baud) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL) /
                                                       baud);
}

timespec ToTimespec(Clock::duration duration) {
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(duration, {})).count();
    return timespec{static_cast<time_t>(nanoseconds / 1'000'000'000),
                    static_cast<long>(nanoseconds % 1'000'000'000)};
}

} // namespace

// What the serving thread keeps from one iteration to the next.
struct ServeState {
    std::string line; // the line being gathered
    std::string out;  // bytes to send, from `sent` on
    std::size_t sent = 0;
    Clock::time_point wireFree; // when the paced line is next free: the last byte's end
    Clock::time_point nextByteAt;
    // Where in `out` a reply queued behind others begins, and the earliest moment its first
    // byte may leave: not before its command has arrived.
    std::deque<std::pair<std::size_t, Clock::time_point>> starts;
    bool streaming = false;
    Clock::time_point nextStreamAt;
    bool hungUp = false;
    bool hangUpWhenSent = false; // the line goes once `out` is all on it
    std::string held;            // goes out in front of the next line's reply
};

struct LocatorSim::Impl {
    explicit Impl(DeviceSettings initial) : device(std::move(initial)) {}

    void Serve();
    int TakePending(ServeState& state);
    short WaitForWork(ServeState& state, int baud);
    bool ReadInput(ServeState& state, int baud);
    void TakeLine(ServeState& state, int baud);
    void HangUp(ServeState& state);
    Rule TakeRule(const std::string& command);
    void Enqueue(ServeState& state, const std::string& bytes, int baud);
    void WriteDue(ServeState& state, int baud);
    void StreamDue(ServeState& state);
    void Wake();
    void StopServing();
    void Unpublish();

    mutable std::mutex mutex;
    mutable std::condition_variable lineArrived;
    LocatorDevice device;
    std::map<std::string, Rule> rules;
    int baud = 0;
    Clock::duration streamInterval = std::chrono::milliseconds(100);
    std::string streamLead;
    std::string outgoing; // SendRaw bytes not yet taken by the thread
    std::string receivedBytes;
    std::string sentBytes;
    std::vector<Clock::time_point> receivedTimes;
    std::vector<Clock::time_point> sentTimes;
    bool timestamps = false;
    std::vector<std::string> receivedLines;
    Trace trace;
    bool hungUp = false;
    std::mt19937 random{20240601};

    // Made by Start before the thread runs; released after it has been joined, except that a
    // hang-up closes the pseudo-terminal on the thread itself.
    UniqueFd master;
    UniqueFd slave; // kept open so that the master does not report a hang-up between clients
    UniqueFd wakeRead;
    UniqueFd wakeWrite;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::string slavePath;
    std::string linkPath;
    std::string linkFolder;
    int linkCom = 0;
};

void LocatorSim::Impl::Serve() {
    // Pacing wakes up once a byte; the default slack of 50 us would be a visible share of it.
    prctl(PR_SET_TIMERSLACK, 1UL);
    ServeState state;
    int currentBaud = TakePending(state);
    while (!stopping.load()) {
        const short events = WaitForWork(state, currentBaud);
        if (stopping.load())
            break;
        // Taken after the wait: what woke the thread was set before its wake-up was written.
        currentBaud = TakePending(state);
        if ((events & POLLIN) != 0 ? !ReadInput(state, currentBaud) || state.hungUp
                                   : (events & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            break;
        WriteDue(state, currentBaud);
        if (state.hangUpWhenSent && state.sent >= state.out.size()) {
            HangUp(state);
            break;
        }
        StreamDue(state);
    }
}

// Queues the bytes given to SendRaw and gives the pacing now asked for.
int LocatorSim::Impl::TakePending(ServeState& state) {
    std::lock_guard lock(mutex);
    if (!outgoing.empty()) {
        Enqueue(state, outgoing, baud);
        outgoing.clear();
    }
    return baud;
}

// Waits for input, a wake-up, or the moment the next paced or streamed byte is due; gives the
// master's poll events.
short LocatorSim::Impl::WaitForWork(ServeState& state, int currentBaud) {
    const Clock::time_point now = Clock::now();
    std::optional<Clock::time_point> wakeAt;
    bool wantWrite = false;
    if (state.sent < state.out.size()) {
        if (currentBaud <= 0 || now >= state.nextByteAt)
            wantWrite = true;
        else
            wakeAt = state.nextByteAt - WakeEarly; // once past, the wait is a poll of no time
    }
    if (state.streaming && state.sent >= state.out.size())
        wakeAt = wakeAt ? std::min(*wakeAt, state.nextStreamAt) : state.nextStreamAt;
    pollfd fds[2] = {
        {master.Get(), static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
        {wakeRead.Get(), POLLIN, 0},
    };
    timespec timeout{};
    if (wakeAt)
        timeout = ToTimespec(*wakeAt - now);
    if (ppoll(fds, 2, wakeAt ? &timeout : nullptr, nullptr) <= 0)
        return 0;
    if ((fds[1].revents & POLLIN) != 0) {
        char drain[64];
        while (read(wakeRead.Get(), drain, sizeof drain) > 0) {
        }
    }
    return fds[0].revents;
}

bool LocatorSim::Impl::ReadInput(ServeState& state, int currentBaud) {
    char buffer[4096];
    const ssize_t count = read(master.Get(), buffer, sizeof buffer);
    if (count < 0)
        return errno == EAGAIN || errno == EINTR;
    if (count == 0)
        return false;
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mutex);
        receivedBytes.append(buffer, static_cast<std::size_t>(count));
        if (timestamps)
            receivedTimes.insert(receivedTimes.end(), static_cast<std::size_t>(count), now);
    }
    for (ssize_t i = 0; i < count && !state.hungUp; ++i) {
        // Each byte "arrives" one byte time after the previous one, or after it was read.
        if (currentBaud > 0)
            state.wireFree = std::max(state.wireFree, now) + ByteTime(currentBaud);
        state.line += buffer[i];
        if (state.line.size() >= 2 && state.line.compare(state.line.size() - 2, 2, "\r\n") == 0)
            TakeLine(state, currentBaud);
    }
    return true;
}

void LocatorSim::Impl::TakeLine(ServeState& state, int currentBaud) {
    const std::string line = std::move(state.line);
    state.line.clear();
    const std::string command = line.substr(0, line.size() - 2);
    std::string reply;
    Rule rule;
    Trace traceCopy;
    {
        std::lock_guard lock(mutex);
        receivedLines.push_back(line);
        rule = TakeRule(command);
        if (rule.reply)
            reply = *rule.reply;
        else if (rule.fault == Fault::Refuse)
            reply = LocatorDevice::Reply(StatusRefused);
        else if (rule.fault != Fault::Silent && rule.fault != Fault::HangUp &&
                 rule.fault != Fault::Stream)
            reply = Spoil(rule.fault, line, device.Answer(command), random);
        else if (rule.fault == Fault::Stream)
            reply = streamLead;
        std::string earlier = std::exchange(state.held, {});
        if (!rule.reply && rule.fault == Fault::LateReply)
            state.held = std::exchange(reply, {});
        else if (!rule.reply && rule.fault == Fault::ExtraLineAfterPause)
            state.held = LocatorDevice::Reply(StatusAccepted);
        reply = earlier + reply;
        traceCopy = trace;
    }
    lineArrived.notify_all();
    if (traceCopy) {
        traceCopy(line, true);
        if (!reply.empty())
            traceCopy(reply, false);
    }
    state.streaming = !rule.reply && rule.fault == Fault::Stream;
    if (state.streaming) {
        std::lock_guard lock(mutex);
        state.nextStreamAt = Clock::now() + streamInterval;
    }
    if (!rule.reply && rule.fault == Fault::HangUp) {
        HangUp(state);
        return;
    }
    state.hangUpWhenSent = !rule.reply && rule.fault == Fault::HangUpInReply;
    Enqueue(state, reply, currentBaud);
}

void LocatorSim::Impl::HangUp(ServeState& state) {
    {
        std::lock_guard lock(mutex);
        hungUp = true; // before the close, so a client that sees the hang-up sees this too
    }
    master.Reset();
    {
        std::lock_guard lock(mutex); // LineSettings reads the line's settings through it
        slave.Reset();
    }
    state.hungUp = true;
}

Rule LocatorSim::Impl::TakeRule(const std::string& command) {
    for (const std::string& key :
         {command, command.substr(0, command.find(' ')), std::string("*")}) {
        auto found = rules.find(key);
        if (found == rules.end())
            continue;
        Rule rule = found->second;
        if (rule.once)
            rules.erase(found);
        return rule;
    }
    return {};
}

void LocatorSim::Impl::Enqueue(ServeState& state, const std::string& bytes, int currentBaud) {
    if (bytes.empty())
        return;
    if (state.sent >= state.out.size()) {
        state.out.clear();
        state.sent = 0;
        state.starts.clear();
        if (currentBaud > 0)
            state.nextByteAt = std::max(state.wireFree, Clock::now()) + ByteTime(currentBaud);
    } else if (currentBaud > 0) {
        state.starts.emplace_back(state.out.size(), state.wireFree + ByteTime(currentBaud));
    }
    state.out += bytes;
}

void LocatorSim::Impl::WriteDue(ServeState& state, int currentBaud) {
    std::size_t count = state.out.size() - state.sent;
    if (count == 0)
        return;
    const Clock::time_point now = Clock::now();
    if (currentBaud > 0) {
        if (!state.starts.empty() && state.starts.front().first == state.sent) {
            state.nextByteAt = std::max(state.nextByteAt, state.starts.front().second);
            state.starts.pop_front();
        }
        if (now < state.nextByteAt)
            return;
        // Bytes whose moment has passed go out together, so a late wake-up does not drift.
        const Clock::duration byteTime = ByteTime(currentBaud);
        count = std::min<std::size_t>(count, 1 + (now - state.nextByteAt) / byteTime);
        if (!state.starts.empty())
            count = std::min(count, state.starts.front().first - state.sent);
    }
    ssize_t written = 0;
    {
        // Held over the (non-blocking) write, so that no reader sees bytes not yet in the log.
        std::lock_guard lock(mutex);
        written = write(master.Get(), state.out.data() + state.sent, count);
        if (written <= 0)
            return;
        sentBytes.append(state.out, state.sent, static_cast<std::size_t>(written));
        if (timestamps)
            sentTimes.insert(sentTimes.end(), static_cast<std::size_t>(written), Clock::now());
    }
    state.sent += static_cast<std::size_t>(written);
    if (currentBaud > 0) {
        const Clock::duration byteTime = ByteTime(currentBaud);
        state.wireFree = state.nextByteAt + (written - 1) * byteTime;
        state.nextByteAt = state.wireFree + byteTime;
    }
}

void LocatorSim::Impl::StreamDue(ServeState& state) {
    // The stream's lead goes out first; the dots start from its end, not all at once.
    const Clock::time_point now = Clock::now();
    if (!state.streaming || now < state.nextStreamAt || state.sent < state.out.size())
        return;
    const char dot = '.';
    std::lock_guard lock(mutex);
    if (now - state.nextStreamAt > streamInterval)
        state.nextStreamAt = now;
    const ssize_t written = write(master.Get(), &dot, 1);
    if (written == 1) {
        sentBytes += dot;
        if (timestamps)
            sentTimes.push_back(Clock::now());
    } else if (errno != EAGAIN)
        state.streaming = false;
    state.nextStreamAt += streamInterval;
}

void LocatorSim::Impl::Wake() {
    const char byte = 1;
    if (wakeWrite.Valid() && write(wakeWrite.Get(), &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
}

void LocatorSim::Impl::StopServing() {
    if (thread.joinable()) {
        stopping.store(true);
        Wake();
        thread.join();
    }
    master.Reset();
    slave.Reset();
    wakeRead.Reset();
    wakeWrite.Reset();
}

void LocatorSim::Impl::Unpublish() {
    if (!linkPath.empty() && LinkTarget(linkPath) == slavePath)
        unlink(linkPath.c_str());
    linkPath.clear();
    linkFolder.clear();
}

LocatorSim::LocatorSim(DeviceSettings initial) : impl(std::make_unique<Impl>(std::move(initial))) {}

LocatorSim::~LocatorSim() {
    Stop();
}

bool LocatorSim::Start() {
    if (impl->thread.joinable())
        return false;
    UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[128];
    if (!master.Valid() || !AddFlags(master.Get(), 0, FD_CLOEXEC) || grantpt(master.Get()) != 0 ||
        unlockpt(master.Get()) != 0 || ptsname_r(master.Get(), name, sizeof name) != 0)
        return false;
    UniqueFd slave(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    int wake[2];
    if (!slave.Valid() || !MakeRaw(slave.Get()) || !MakeRaw(master.Get()) ||
        !AddFlags(master.Get(), O_NONBLOCK, 0) || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    impl->master = std::move(master);
    impl->slave = std::move(slave);
    impl->wakeRead.Reset(wake[0]);
    impl->wakeWrite.Reset(wake[1]);
    impl->slavePath = name;
    {
        std::lock_guard lock(impl->mutex);
        impl->hungUp = false;
    }
    impl->stopping.store(false);
    impl->thread = std::thread([this] { impl->Serve(); });
    return true;
}

void LocatorSim::Stop() {
    impl->StopServing();
    impl->Unpublish();
}

bool LocatorSim::Restart() {
    impl->StopServing();
    {
        std::lock_guard lock(impl->mutex);
        impl->device.LogOut();
    }
    const std::string folder = impl->linkFolder;
    if (!Start())
        return false;
    return folder.empty() || Publish(folder, impl->linkCom);
}

const std::string& LocatorSim::SlavePath() const {
    return impl->slavePath;
}

bool LocatorSim::LineSettings(int& baudRate, int& stopBits) const {
    static const std::pair<speed_t, int> rates[] = {
        {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
        {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    std::lock_guard lock(impl->mutex);
    termios line{};
    if (!impl->slave.Valid() || tcgetattr(impl->slave.Get(), &line) != 0)
        return false;
    const speed_t speed = cfgetospeed(&line);
    baudRate = 0;
    for (const auto& [code, rate] : rates)
        if (code == speed)
            baudRate = rate;
    stopBits = (line.c_cflag & CSTOPB) != 0 ? 2 : 1;
    return baudRate != 0;
}

bool LocatorSim::HungUp() const {
    std::lock_guard lock(impl->mutex);
    return impl->hungUp;
}

bool LocatorSim::Publish(const std::string& folder, int comNumber) {
    if (impl->slavePath.empty() || comNumber < FirstComNumber || comNumber > LastComNumber)
        return false;
    const std::string path = folder + "/COM" + std::to_string(comNumber);
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode))
            return false;
        // A link that still leads to a device may be a real adapter's: never take it over.
        struct stat target {};
        if (path != impl->linkPath && stat(path.c_str(), &target) == 0)
            return false;
    }
    if (!impl->linkPath.empty() && impl->linkPath != path)
        impl->Unpublish();
    static std::atomic<unsigned> serial{0};
    // A link made aside and renamed into place replaces an old one without a moment of absence.
    const std::string aside = folder + "/.COM" + std::to_string(comNumber) + "." +
                              std::to_string(getpid()) + "." + std::to_string(serial++);
    if (symlink(impl->slavePath.c_str(), aside.c_str()) != 0)
        return false;
    if (rename(aside.c_str(), path.c_str()) != 0) {
        unlink(aside.c_str());
        return false;
    }
    impl->linkPath = path;
    impl->linkFolder = folder;
    impl->linkCom = comNumber;
    return true;
}

void LocatorSim::SetFault(const std::string& command, Fault fault, bool once) {
    std::lock_guard lock(impl->mutex);
    if (fault == Fault::None)
        impl->rules.erase(command);
    else
        impl->rules[command] = Rule{fault, std::nullopt, once};
}

void LocatorSim::SetReply(const std::string& command, const std::string& rawReply, bool once) {
    std::lock_guard lock(impl->mutex);
    impl->rules[command] = Rule{Fault::None, rawReply, once};
}

void LocatorSim::ClearFaults() {
    std::lock_guard lock(impl->mutex);
    impl->rules.clear();
}

void LocatorSim::SetPacing(int baud) {
    {
        std::lock_guard lock(impl->mutex);
        impl->baud = std::max(baud, 0);
    }
    impl->Wake();
}

void LocatorSim::SetStreamInterval(int milliseconds) {
    std::lock_guard lock(impl->mutex);
    impl->streamInterval = std::chrono::milliseconds(std::max(milliseconds, 1));
}

void LocatorSim::SetStreamLead(const std::string& bytes) {
    std::lock_guard lock(impl->mutex);
    impl->streamLead = bytes;
}

void LocatorSim::SendRaw(const std::string& bytes) {
    {
        std::lock_guard lock(impl->mutex);
        impl->outgoing += bytes;
    }
    impl->Wake();
}

void LocatorSim::SetTrace(Trace trace) {
    std::lock_guard lock(impl->mutex);
    impl->trace = std::move(trace);
}

std::vector<std::string> LocatorSim::ReceivedLines() const {
    std::lock_guard lock(impl->mutex);
    return impl->receivedLines;
}

std::string LocatorSim::ReceivedBytes() const {
    std::lock_guard lock(impl->mutex);
    return impl->receivedBytes;
}

void LocatorSim::ClearReceived() {
    std::lock_guard lock(impl->mutex);
    // Gives the memory back too, so a test can weigh the program's heap without the records.
    std::vector<std::string>().swap(impl->receivedLines);
    std::string().swap(impl->receivedBytes);
    std::string().swap(impl->sentBytes);
    std::vector<Clock::time_point>().swap(impl->receivedTimes);
    std::vector<Clock::time_point>().swap(impl->sentTimes);
}

void LocatorSim::SetTimestamps(bool keep) {
    std::lock_guard lock(impl->mutex);
    impl->timestamps = keep;
}

std::vector<LocatorSim::TimePoint> LocatorSim::ReceivedTimes() const {
    std::lock_guard lock(impl->mutex);
    return impl->receivedTimes;
}

std::vector<LocatorSim::TimePoint> LocatorSim::SentTimes() const {
    std::lock_guard lock(impl->mutex);
    return impl->sentTimes;
}

std::string LocatorSim::SentBytes() const {
    std::lock_guard lock(impl->mutex);
    return impl->sentBytes;
}

bool LocatorSim::WaitReceived(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(impl->mutex);
    return impl->lineArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this, count] {
        return impl->receivedLines.size() >= count;
    });
}

DeviceSettings LocatorSim::Current() const {
    std::lock_guard lock(impl->mutex);
    return impl->device.Current();
}

DeviceSettings LocatorSim::Permanent() const {
    std::lock_guard lock(impl->mutex);
    return impl->device.Permanent();
}

bool LocatorSim::LoggedIn() const {
    std::lock_guard lock(impl->mutex);
    return impl->device.LoggedIn();
}

} // namespace sim
