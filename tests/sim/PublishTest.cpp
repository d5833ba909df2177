// The simulated locator publishes itself as a COMn link in a port folder, and takes it away.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SimSession.h"

namespace {

// Checks how a simulator's COMn link is made, replaced and removed, by looking at the folder
// itself and by talking through the port. The fixture's simulator already holds COM1, and the
// tests start a second one to compete for names. This helper reads a whole file, to show that a
// refused Publish left its content alone.
std::string FileText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class PublishTest : public SimSession {
protected:
    std::string Path(int com) const { return simPort.Folder() + "/COM" + std::to_string(com); }
};

TEST_F(PublishTest, TheLinkLeadsTheSerialPortToTheSimulator) {
    EXPECT_EQ(LinkTarget(Path(1)), Sim().SlavePath());
    EXPECT_EQ(Exchange("GTBN"), "30 \r\n");
}

// COM2 is a regular file, COM3 a directory and COM4 a dangling link; only the last may be
// replaced. The numbers 0 and 21 are refused as well.
TEST_F(PublishTest, ALinkOfThatNameIsReplacedAndAnythingElseIsLeftAlone) {
    sim::LocatorSim second;
    ASSERT_TRUE(second.Start());
    { std::ofstream(Path(2)) << "mine"; }
    std::filesystem::create_directory(Path(3));
    ASSERT_EQ(symlink("/nonexistent/pts/99", Path(4).c_str()), 0);

    EXPECT_FALSE(second.Publish(simPort.Folder(), 2));
    EXPECT_FALSE(second.Publish(simPort.Folder(), 3));
    EXPECT_FALSE(second.Publish(simPort.Folder(), 0));
    EXPECT_FALSE(second.Publish(simPort.Folder(), 21));
    EXPECT_EQ(FileText(Path(2)), "mine");
    EXPECT_TRUE(std::filesystem::is_directory(Path(3)));

    ASSERT_TRUE(second.Publish(simPort.Folder(), 4));
    EXPECT_EQ(LinkTarget(Path(4)), second.SlavePath());
    // Stop removes the link it published, COM4, and must not touch the file at COM2.
    second.Stop();
    EXPECT_FALSE(Exists(Path(4)));
    EXPECT_TRUE(Exists(Path(2)));
}

TEST_F(PublishTest, ALinkThatStillLeadsToADeviceIsNotTakenOver) {
    sim::LocatorSim second;
    ASSERT_TRUE(second.Start());
    EXPECT_FALSE(second.Publish(simPort.Folder(), 1)); // COM1 is the first simulator's
    EXPECT_EQ(LinkTarget(Path(1)), Sim().SlavePath());
    // The first simulator must still answer through COM1; 30 is its reply before a login.
    EXPECT_EQ(Exchange("GTBN"), "30 \r\n");
}

TEST_F(PublishTest, StopTakesAwayOnlyItsOwnLink) {
    sim::LocatorSim second;
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.Publish(simPort.Folder(), 5));
    ASSERT_TRUE(second.Publish(simPort.Folder(), 6)); // moves, so COM5 goes
    EXPECT_FALSE(Exists(Path(5)));
    EXPECT_EQ(LinkTarget(Path(6)), second.SlavePath());

    // Somebody else points COM6 at another device meanwhile: Stop leaves that link alone.
    ASSERT_EQ(unlink(Path(6).c_str()), 0);
    ASSERT_EQ(symlink(Sim().SlavePath().c_str(), Path(6).c_str()), 0);
    second.Stop();
    EXPECT_EQ(LinkTarget(Path(6)), Sim().SlavePath());
}

} // namespace
