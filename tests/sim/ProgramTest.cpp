// The nuvar-locator-sim program, run for real: its usage, its options, a login through the
// serial port, and its clean end on a signal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PortMapScope.h"
#include "SimSession.h"
#include "TemporaryFolder.h"

// Each test spawns the simulator binary, reads its output through a pipe against a deadline, and
// checks what it prints and the code it exits with. The fixture points this process's port map at
// the folder given to the child, so an RS232 port configured as COM1 finds the link the child
// published there. Tests that log in read the banner line first, as their sign that the link is in
// place. They then signal the child and call Wait; a child left behind by a failed assertion is
// killed when its Program goes.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One limit for a whole ReadLine or Rest call, not for each read inside it. Wait has no limit and
// blocks until the child ends.
constexpr int OutputWaitMs = 5000;

// The program as a child process whose standard output and error come through one pipe.
class Program {
public:
    // The pid is still positive only if Wait was not reached, for example after a failed ASSERT.
    // SIGKILL cannot be caught, so the waitpid that follows returns and leaves no zombie.
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }

    // `input` is all the program finds on its standard input.
    bool Start(std::vector<std::string> arguments, const std::string& input = {}) {
        int pipeEnds[2];
        int inputEnds[2];
        // Close-on-exec keeps the pipe ends themselves out of the child; the copies made by dup2
        // below lose that flag and survive as its descriptors 0, 1 and 2.
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        // The input is written before any reader exists, so it has to fit in the pipe's buffer; a
        // longer one would block here.
        if (pipe2(inputEnds, O_CLOEXEC) != 0 ||
            write(inputEnds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return false;
        // With the write end closed the child meets end of file right after `input`, or at once
        // when it is empty.
        close(inputEnds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        // Errors share the pipe with normal output, so a test finds the usage text whichever
        // stream carries it.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        arguments.insert(arguments.begin(), LOCATOR_SIM_PROGRAM);
        // The pointers lead into the strings of `arguments`, a by-value copy, which must not
        // change again before the spawn.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(inputEnds[0]);
        // The child must hold the only write end; with this copy open, Fill would never see the
        // end of the output and Rest would run to its deadline.
        close(pipeEnds[1]);
        output = pipeEnds[0];
        // After a failed spawn the pid's value is unspecified, and the destructor must not signal
        // a stray process.
        if (failed != 0)
            pid = -1;
        return failed == 0;
    }

    // One line of output without its LF; false at the end of the output or after `OutputWaitMs`.
    bool ReadLine(std::string& line) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(OutputWaitMs);
        for (;;) {
            // The buffer is searched before reading, as one read may bring several lines: "a\nb\n"
            // gives "a" now and leaves "b\n" for the next call. An unfinished line stays buffered
            // when Fill fails.
            const std::size_t end = buffered.find('\n');
            if (end != std::string::npos) {
                line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                return true;
            }
            if (!Fill(deadline))
                return false;
        }
    }

    // Collects everything up to the end of the output, lines left over by ReadLine included, and
    // empties the buffer. While the program still runs this takes the full `OutputWaitMs`, so it
    // suits a program that has ended or is about to.
    std::string Rest() {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(OutputWaitMs);
        while (Fill(deadline)) {
        }
        return std::exchange(buffered, {});
    }

    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    void Signal(int number) { ASSERT_EQ(kill(pid, number), 0); }

    // The exit code, or -1 when the program did not exit by itself.
    int Wait() {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, 0);
        // The pid is reaped and may be reused by the system, so the destructor must not kill it.
        pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Waits once and reads once. End of output, an error and a passed deadline all give false, and
    // the callers do not tell them apart.
    bool Fill(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waiter{output, POLLIN, 0};
        // A remainder below one millisecond is cut to 0 and counts as timed out; a negative value
        // must not reach poll, where it means waiting for ever.
        if (left.count() <= 0 || poll(&waiter, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(output, chunk, sizeof chunk);
        if (got <= 0)
            return false;
        buffered.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    // Bytes already read from the pipe but not yet handed out.
    std::string buffered;
};

// The member order matters: the folder's path comes from `root` and the port map takes that path.
// Destruction runs backwards, so the program is gone before the map is restored and the folder
// object ends.
class ProgramTest : public ::testing::Test {
protected:
    // The folder is not there yet: the program makes it.
    ProgramTest() : root("nuvar-sim-program"), folder(root.Path() + "/ports"), portMap(folder) {}

    TemporaryFolder root;
    std::string folder;
    PortMapScope portMap;
    Program program;
};

TEST_F(ProgramTest, HelpShowsTheOptionsAndEndsWell) {
    ASSERT_TRUE(program.Start({"--help"}));
    const std::string usage = program.Rest();
    EXPECT_EQ(program.Wait(), 0);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // a prefix.
    EXPECT_EQ(usage.rfind("Usage: nuvar-locator-sim", 0), 0u) << usage;
    for (const char* option :
         {"--com", "--folder", "--password", "--pace", "--quiet", "--timestamps"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_FALSE(Exists(folder)) << "--help touches nothing";
}

TEST_F(ProgramTest, BadOptionsEndWithUsageAndPublishNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},         {"--com", "21"}, {"--com", "x"},
        {"--pace", "-1"},    {"--com"},       {"--password-file", "/nonexistent/password"},
        {"--password-file"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        Program bad;
        std::vector<std::string> withFolder = arguments;
        // The folder goes in front so that a lone "--com" or "--password-file" stays last and
        // really lacks its value.
        withFolder.insert(withFolder.begin(), {"--folder", folder});
        ASSERT_TRUE(bad.Start(withFolder));
        EXPECT_NE(bad.Rest().find("Usage:"), std::string::npos) << arguments[0];
        EXPECT_EQ(bad.Wait(), 2) << arguments[0];
    }
    EXPECT_FALSE(Exists(folder));
}

TEST_F(ProgramTest, PublishesAnswersShowsMaskedLinesAndLeavesNoLinkOnSigterm) {
    ASSERT_TRUE(program.Start({"--folder", folder}));
    std::string banner;
    ASSERT_TRUE(program.ReadLine(banner));
    const std::string prefix = "nuvar-locator-sim: COM1 -> ";
    ASSERT_EQ(banner.rfind(prefix, 0), 0u) << banner;
    const std::string terminal = banner.substr(prefix.size());
    const std::string terminals = "/dev/pts/";
    ASSERT_EQ(terminal.rfind(terminals, 0), 0u) << banner;
    // Without this check a bare "/dev/pts/" would pass the next one, since a search for non-digits
    // in nothing finds none.
    ASSERT_GT(terminal.size(), terminals.size()) << banner;
    EXPECT_EQ(terminal.find_first_not_of("0123456789", terminals.size()), std::string::npos)
        << banner;
    EXPECT_EQ(LinkTarget(folder + "/COM1"), terminal);

    RS232 port;
    ASSERT_TRUE(port.Configure("COM1", 9600, 0, 1, 200));
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.Write("PASS " + CConnOptions::DefaultPassword() + "\r\n"));
    std::string reply;
    ASSERT_TRUE(ReadLine(port, reply));
    EXPECT_EQ(reply, "10 \r\n");
    ASSERT_TRUE(port.Write("GNUM 0\r\n"));
    ASSERT_TRUE(ReadLine(port, reply));
    EXPECT_EQ(reply, "10 48600100200\r\n");

    // The trace marks received lines with "<" and replies with ">", drops the CR LF and masks the
    // password; the space after an empty reply's code stays.
    const std::vector<std::string> shown = {"< PASS *****", "> 10 ", "< GNUM 0",
                                            "> 10 48600100200"};
    for (const std::string& expected : shown) {
        std::string line;
        ASSERT_TRUE(program.ReadLine(line)) << expected;
        EXPECT_EQ(line, expected);
    }

    program.Signal(SIGTERM);
    // Code 0 shows that the program handled the signal: death by SIGTERM itself would make Wait
    // give -1.
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_FALSE(Exists(folder + "/COM1"));
    char byte = 0;
    unsigned received = 0;
    EXPECT_FALSE(port.Read(&byte, 1, received)) << "the line went with the program";
}

TEST_F(ProgramTest, StartingSettingsComNumberAndQuietRunEndingOnSigint) {
    ASSERT_TRUE(program.Start({"--com", "3", "--folder", folder, "--password", "abc", "--timehole",
                               "77", "--number2", "48111222333", "--quiet"}));
    std::string banner;
    ASSERT_TRUE(program.ReadLine(banner));
    EXPECT_EQ(banner.rfind("nuvar-locator-sim: COM3 -> /dev/pts/", 0), 0u) << banner;

    RS232 port;
    ASSERT_TRUE(port.Configure("COM3", 9600, 0, 1, 200));
    ASSERT_TRUE(port.Open());
    // The default password is refused first, which shows that "abc" replaced it; GTBN and GNUM 1
    // then give back the values of --timehole and --number2.
    const std::vector<std::pair<std::string, std::string>> script = {
        {"PASS " + CConnOptions::DefaultPassword(), "20 \r\n"},
        {"PASS abc", "10 \r\n"},
        {"GTBN", "10 77\r\n"},
        {"GNUM 1", "10 48111222333\r\n"},
    };
    for (const auto& [line, expected] : script) {
        ASSERT_TRUE(port.Write(line + "\r\n"));
        std::string reply;
        ASSERT_TRUE(ReadLine(port, reply));
        EXPECT_EQ(reply, expected) << line;
    }

    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 0);
    // The pipe outlives the child, so its output can still be read after Wait. The banner was
    // already taken, and the four exchanges must have added nothing.
    EXPECT_EQ(program.Rest(), "") << "--quiet shows no lines";
    EXPECT_FALSE(Exists(folder + "/COM3"));
}

// A password kept out of the process list: from a file or from standard input, its first line
// without the line end; the login takes it and refuses the default one.
TEST_F(ProgramTest, PasswordFromAFileOrStandardInput) {
    const std::string file = root.Path() + "/password";
    struct Case {
        const char* name;
        std::string fileText;
        std::string input;
        std::vector<std::string> arguments;
    };
    // StandardInput leaves the file empty, so its password can come only through the pipe;
    // AfterPassword shows the file winning over an earlier --password.
    const std::vector<Case> cases = {
        {"File", "tajne\nsecond line\n", "", {"--password-file", file}},
        {"FileWithCrLf", "tajne\r\n", "", {"--password-file", file}},
        {"FileWithoutLineEnd", "tajne", "", {"--password-file", file}},
        {"StandardInput", "", "tajne\n", {"--password-file", "-"}},
        {"AfterPassword", "tajne\n", "", {"--password", "inne", "--password-file", file}},
    };
    for (const Case& c : cases) {
        { std::ofstream(file, std::ios::binary) << c.fileText; }
        // The file stream above has closed by now, so its text is on disk before the program
        // starts.
        Program sim;
        std::vector<std::string> arguments = {"--folder", folder, "--quiet"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ASSERT_TRUE(sim.Start(arguments, c.input)) << c.name;
        std::string banner;
        ASSERT_TRUE(sim.ReadLine(banner)) << c.name;

        RS232 port;
        ASSERT_TRUE(port.Configure("COM1", 9600, 0, 1, 200));
        ASSERT_TRUE(port.Open()) << c.name;
        for (const auto& [password, expected] :
             {std::pair{CConnOptions::DefaultPassword(), "20 \r\n"}, {"tajne", "10 \r\n"}}) {
            ASSERT_TRUE(port.Write("PASS " + password + "\r\n"));
            std::string reply;
            ASSERT_TRUE(ReadLine(port, reply)) << c.name;
            EXPECT_EQ(reply, expected) << c.name << ": PASS " << password;
        }
        port.Close();
        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.Wait(), 0) << c.name;
    }
}

// The timestamp report: every line so far, in wire order, with the moments of its first and last
// byte on the clock this process reads too, its size, and its text as the trace shows it; SIGUSR2
// forgets them.
TEST_F(ProgramTest, TimestampReportOnSigusr1) {
    ASSERT_TRUE(program.Start({"--folder", folder, "--quiet", "--timestamps", "--pace", "9600"}));
    std::string banner;
    ASSERT_TRUE(program.ReadLine(banner));
    // A lower bound for the first timestamp, taken before the port sends anything.
    const long long before =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    RS232 port;
    ASSERT_TRUE(port.Configure("COM1", 9600, 0, 1, 200));
    ASSERT_TRUE(port.Open());
    for (const std::string& line :
         {"PASS " + CConnOptions::DefaultPassword(), std::string("GTBN")}) {
        ASSERT_TRUE(port.Write(line + "\r\n"));
        std::string reply;
        ASSERT_TRUE(ReadLine(port, reply));
    }
    program.Signal(SIGUSR1);
    struct Expected {
        const char* direction;
        std::size_t bytes;
        std::string shown;
    };
    // Sizes count the CR LF that the shown text lacks: "PASS " is 5 and the line end 2, hence the
    // 7 added to the password's length, and "10 300" makes 8.
    const std::vector<Expected> expected = {
        {"<", CConnOptions::DefaultPassword().size() + 7, "PASS *****"},
        {">", 5, "10 "},
        {"<", 6, "GTBN"},
        {">", 8, "10 300"},
    };
    long long previousEnd = before;
    for (const Expected& line : expected) {
        std::string text;
        ASSERT_TRUE(program.ReadLine(text));
        // "@ <direction> <first ns> <last ns> <bytes> <shown>"
        std::istringstream parts(text);
        std::string at, direction, shown;
        long long first = -1, last = -1;
        std::size_t bytes = 0;
        ASSERT_TRUE(parts >> at >> direction >> first >> last >> bytes) << text;
        // Drops the one separating space; getline then keeps the spaces inside and at the end of
        // the text, as in "10 ", which >> would lose.
        parts.get();
        std::getline(parts, shown);
        EXPECT_EQ(at, "@") << text;
        EXPECT_EQ(direction, line.direction) << text;
        EXPECT_LE(previousEnd, first) << "in wire order: " << text;
        EXPECT_LE(first, last) << text;
        EXPECT_EQ(bytes, line.bytes) << text;
        EXPECT_EQ(shown, line.shown) << text;
        previousEnd = last;
    }
    std::string end;
    ASSERT_TRUE(program.ReadLine(end));
    EXPECT_EQ(end, ".");
    EXPECT_LE(previousEnd,
              std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                  .count());
    program.Signal(SIGUSR2);
    // The "." confirms the reset. Waiting for it matters, because two different signals pending
    // together may be handled in either order.
    ASSERT_TRUE(program.ReadLine(end));
    EXPECT_EQ(end, ".");
    program.Signal(SIGUSR1);
    ASSERT_TRUE(program.ReadLine(end));
    EXPECT_EQ(end, ".") << "forgotten";
    port.Close();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(ProgramTest, RefusesToReplaceWhatIsNotALink) {
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/COM1") << "not a port"; }
    ASSERT_TRUE(program.Start({"--folder", folder}));
    EXPECT_NE(program.Rest().find("cannot publish COM1"), std::string::npos);
    // A failure to publish ends with 1, unlike the 2 for bad options.
    EXPECT_EQ(program.Wait(), 1);
    std::ifstream kept(folder + "/COM1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a port");
}

} // namespace
