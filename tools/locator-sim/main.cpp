// nuvar-locator-sim: the simulated locator as a program. It publishes itself as a COM port in a
// port folder, shows every exchanged line, and removes its link when it is interrupted.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/PortMap.h"
#include "link/PortRules.h"
#include "sim/LocatorSim.h"

namespace {

constexpr char Name[] = "nuvar-locator-sim";

struct Options {
    int com = 1;
    std::string folder = PortMap::DefaultFolder();
    int pace = 0;
    bool quiet = false;
    bool timestamps = false;
    sim::DeviceSettings settings;
};

// Help and Error both print the usage, but Help sends it to standard output and exits with 0,
// Error to standard error with 2.
enum class Parsed { Run, Help, Error };

void PrintUsage(FILE* to) {
    std::fprintf(to,
                 "Usage: %s [options]\n"
                 "A simulated locator on a pseudo-terminal, published as COMn in a port folder.\n"
                 "\n"
                 "  --com N          publish as COMn, %d to %d (default 1)\n"
                 "  --folder DIR     port folder (default %s)\n"
                 "  --password PW    the device password (default: the program's login password)\n"
                 "  --password-file PATH\n"
                 "                   the device password from the first line of PATH, - for\n"
                 "                   standard input; kept out of the process list\n"
                 "  --pace BAUD      send and take bytes at this rate (default: at once)\n"
                 "  --timehole S     time between notifications in seconds (default 300)\n"
                 "  --flags XYZ      number flags, one 0 or 1 per slot (default 100)\n"
                 "  --mask BITS      notification mask, bit 0 first (default 111111111)\n"
                 "  --number1 NUM    authorised number of slot 1, \"\" for none; also --number2,\n"
                 "                   --number3 (default 48600100200, none, none)\n"
                 "  --quiet          do not show the exchanged lines\n"
                 "  --timestamps     on SIGUSR1, print when each line began and ended on the\n"
                 "                   wire (the system's monotonic clock); on SIGUSR2, forget\n"
                 "                   them and print \".\"\n"
                 "  --help           show this text\n",
                 Name, FirstComNumber, LastComNumber, PortMap::DefaultFolder().c_str());
}

// Accepts the text only if strtol uses all of it: "12x" stops at the x and "" leaves end at the
// start, so both are refused. The value is written only on success.
bool ParseInt(const char* text, long minimum, long maximum, int& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an error left from before
    // would refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// The first line of the file, or of standard input for "-", without its line end.
bool ReadPassword(const char* path, std::string& password) {
    const bool standardInput = std::strcmp(path, "-") == 0;
    // For standard input this pointer is null, and unique_ptr does not call its deleter on null,
    // so stdin is not closed here.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(
        standardInput ? nullptr : std::fopen(path, "r"), &std::fclose);
    FILE* from = standardInput ? stdin : file.get();
    std::string line;
    if (from != nullptr)
        for (int c = std::fgetc(from); c != EOF && c != '\n'; c = std::fgetc(from))
            line += static_cast<char>(c);
    // fgetc returns EOF both at the end of the file and on a read error, and ferror tells them
    // apart: a last line without a newline still counts, and an empty file gives an empty
    // password.
    if (from == nullptr || std::ferror(from) != 0) {
        std::fprintf(stderr, "%s: cannot read the password from %s: %s\n", Name, path,
                     std::strerror(errno));
        return false;
    }
    // A file with CR LF line ends would otherwise leave the CR as the last byte of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = std::move(line);
    return true;
}

// Takes the value of one option; false when the option is unknown or the value unfit.
bool SetOption(std::string_view option, const char* value, Options& options) {
    sim::DeviceSettings& settings = options.settings;
    if (option == "--com")
        return ParseInt(value, FirstComNumber, LastComNumber, options.com);
    if (option == "--pace")
        return ParseInt(value, 0, 4'000'000, options.pace);
    if (option == "--timehole")
        return ParseInt(value, 0, 1'000'000'000, settings.timeHole);
    // The number options find their slot from their last character: for "--number2", '2' - '1'
    // gives index 1.
    if (option == "--folder")
        options.folder = value;
    else if (option == "--password")
        settings.password = value;
    else if (option == "--password-file")
        return ReadPassword(value, settings.password);
    else if (option == "--flags")
        settings.flags = value;
    else if (option == "--mask")
        settings.mask = value;
    else if (option == "--number1" || option == "--number2" || option == "--number3")
        settings.numbers[option.back() - '1'] = value;
    else
        return false;
    return true;
}

Parsed ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help")
            return Parsed::Help;
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (option == "--timestamps") {
            options.timestamps = true;
            continue;
        }
        if (i + 1 >= argc || !SetOption(option, argv[i + 1], options)) {
            std::fprintf(stderr, "%s: bad or incomplete option: %s\n", Name, argv[i]);
            return Parsed::Error;
        }
        ++i;
    }
    return Parsed::Run;
}

// One exchanged line as shown: without its CR LF, a password masked, control bytes escaped.
std::string Shown(std::string line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        line.resize(line.size() - 2);
    // Either word with its space is five characters long, so "PASS abc" is shown as "PASS *****";
    // the fixed number of stars hides the password's length too.
    if (line.rfind("PASS ", 0) == 0 || line.rfind("SPAS ", 0) == 0)
        line = line.substr(0, 5) + "*****";
    std::string shown;
    // Taken as unsigned, because bytes from 0x80 up are negative where char is signed and would
    // fall under the test for less than 0x20. They pass unchanged, while a byte of 7 is shown as
    // \x07.
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// One line of a timestamp report: its direction, its first and last byte's moments, its size.
struct TimedLine {
    bool received;
    long long firstNs;
    long long lastNs;
    std::string bytes;
};

void SplitLines(const std::string& bytes, const std::vector<sim::LocatorSim::TimePoint>& times,
                bool received, std::vector<TimedLine>& lines) {
    const std::size_t count = std::min(bytes.size(), times.size());
    auto ns = [](sim::LocatorSim::TimePoint at) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
    };
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n' && i + 1 != count)
            continue;
        lines.push_back(
            {received, ns(times[begin]), ns(times[i]), bytes.substr(begin, i + 1 - begin)});
        begin = i + 1;
    }
}

// Every line taken and sent since the start or the last SIGUSR2, in the order they began, then ".":
//   @ < FIRST_NS LAST_NS BYTES LINE   (received; ">" for sent), LINE as shown in the trace;
// "+" in the place of "@" for a line still arriving or going out.
void PrintTimestamps(sim::LocatorSim& simulator) {
    // The bytes first: the times of a byte are recorded with it, so none lacks its time.
    const std::string received = simulator.ReceivedBytes();
    const std::string sent = simulator.SentBytes();
    std::vector<TimedLine> lines;
    SplitLines(received, simulator.ReceivedTimes(), true, lines);
    SplitLines(sent, simulator.SentTimes(), false, lines);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TimedLine& a, const TimedLine& b) { return a.firstNs < b.firstNs; });
    for (const TimedLine& line : lines)
        std::printf("%c %s %lld %lld %zu %s\n", line.bytes.back() == '\n' ? '@' : '+',
                    line.received ? "<" : ">", line.firstNs, line.lastNs, line.bytes.size(),
                    Shown(line.bytes).c_str());
    std::printf(".\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    switch (ParseArguments(argc, argv, options)) {
    case Parsed::Help:
        PrintUsage(stdout);
        return 0;
    case Parsed::Error:
        PrintUsage(stderr);
        return 2;
    case Parsed::Run:
        break;
    }

    // The signals are taken by sigwait below; blocked before the simulator's thread starts, so
    // that it inherits the mask and never runs a handler. A reader that went away must not end
    // the program before it removes its link.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    if (options.timestamps) {
        sigaddset(&endSignals, SIGUSR1);
        sigaddset(&endSignals, SIGUSR2);
    }
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::error_code error;
    std::filesystem::create_directories(options.folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", Name, options.folder.c_str(),
                     error.message().c_str());
        return 1;
    }

    sim::LocatorSim simulator(options.settings);
    simulator.SetPacing(options.pace);
    simulator.SetTimestamps(options.timestamps);
    std::mutex printing;
    if (!options.quiet) {
        simulator.SetTrace([&printing](const std::string& line, bool received) {
            std::lock_guard lock(printing);
            std::printf("%s %s\n", received ? "<" : ">", Shown(line).c_str());
            std::fflush(stdout);
        });
    }
    if (!simulator.Start()) {
        std::fprintf(stderr, "%s: cannot open a pseudo-terminal: %s\n", Name, std::strerror(errno));
        return 1;
    }
    if (!simulator.Publish(options.folder, options.com)) {
        std::fprintf(stderr,
                     "%s: cannot publish COM%d in %s (is something else of that name there?)\n",
                     Name, options.com, options.folder.c_str());
        return 1;
    }
    {
        std::lock_guard lock(printing);
        std::printf("%s: COM%d -> %s\n", Name, options.com, simulator.SlavePath().c_str());
        std::fflush(stdout);
    }

    for (;;) {
        int taken = 0;
        if (sigwait(&endSignals, &taken) != 0)
            continue;
        if (taken != SIGUSR1 && taken != SIGUSR2)
            break;
        std::lock_guard lock(printing);
        if (taken == SIGUSR1) {
            PrintTimestamps(simulator);
            continue;
        }
        simulator.ClearReceived();
        std::printf(".\n");
        std::fflush(stdout);
    }
    simulator.Stop();
    return 0;
}
