// The port folder in odd states, met through the window: what the connection dialog offers, what
// Connect says about a port it cannot open, and that a usable port still works afterwards.
#include "FaultWindow.h"

#include "WineSkip.h"
#include "ui/FormProperties.h"

#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// Windows lists its ports in the registry: a folder of links means nothing there.
#define SKIP_WITHOUT_PORT_FOLDER()                                                                 \
    NUVAR_SKIP_UNDER_WINE("the ports are the registry's, not links in a port folder")

namespace fs = std::filesystem;

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxOk;

namespace {
const char* const openFailure = "Nie udało się otworzyć portu szeregowego COM1.";

struct FolderCase {
    const char* name;
    // Puts the folder into its state; the simulator's link starts as COM1 in it.
    std::function<void(const std::string& folder, sim::LocatorSim& sim)> arrange;
    std::vector<std::string> offered;
    bool unreadable;        // the dialog says that no port can be chosen
    std::string working;    // the port on which the device answers; empty when none is offered
    const char* missing;    // where COM1 leads, below the folder; nullptr: nowhere, COM1 is named
    bool notSerial = false; // COM1 leads to something that exists but is no serial device
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

void Link(const std::string& folder, const std::string& name, const std::string& target) {
    fs::create_symlink(target, fs::path(folder) / name);
}

const std::vector<FolderCase>& Cases() {
    static const std::vector<FolderCase> cases = {
        {"MissingFolder",
         [](const std::string& folder, sim::LocatorSim&) { fs::remove_all(folder); },
         {},
         false,
         "",
         nullptr},
        {"FileInPlaceOfTheFolder",
         [](const std::string& folder, sim::LocatorSim&) {
             fs::remove_all(folder);
             std::ofstream(folder) << "not a folder";
         },
         {},
         true,
         "",
         nullptr},
        {"DanglingLinks",
         [](const std::string& folder, sim::LocatorSim& sim) {
             ASSERT_TRUE(sim.Publish(folder, 2));
             Link(folder, "COM1", folder + "/gone/ttyUSB0");
             Link(folder, "COM3", "/nonexistent/ttyACM0");
         },
         {"COM2"},
         false,
         "COM2",
         "/gone/ttyUSB0"},
        {"LinksToFilesThatAreNotTerminals",
         [](const std::string& folder, sim::LocatorSim& sim) {
             ASSERT_TRUE(sim.Publish(folder, 4));
             const std::string plain = folder + "/../plain";
             std::ofstream(plain) << "x";
             Link(folder, "COM1", plain);
             Link(folder, "COM2", folder + "/..");
             const std::string pipe = folder + "/../pipe";
#ifdef _WIN32
             FAIL() << "no named pipe in a folder on Windows: " << pipe;
#else
             ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
#endif
             Link(folder, "COM3", pipe);
         },
         {"COM4"},
         false,
         "COM4",
         "/../plain",
         true},
        // A registered COM21 is offered, as the registry would list it; the dialog refuses it.
        {"NamesOutsideTheForm",
         [](const std::string& folder, sim::LocatorSim& sim) {
             ASSERT_TRUE(sim.Publish(folder, 2));
             for (const char* name : {"COM0", "com3", "COM05", "COM6x", "COM21"})
                 Link(folder, name, sim.SlavePath());
         },
         {"COM2", "COM21"},
         false,
         "COM2",
         nullptr},
    };
    return cases;
}

std::vector<std::string> Items(QComboBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.count(); ++i)
        items.push_back(list.itemText(i).toStdString());
    return items;
}
} // namespace

class PortFolderState : public FaultWindowTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(PortFolderState, OffersOnlyWhatCanBeOpenedAndKeepsWorking) {
    SKIP_WITHOUT_PORT_FOLDER();
    const FolderCase& c = GetParam();
    c.arrange(device->Folder(), Sim());
    ASSERT_FALSE(HasFatalFailure());

    const std::string missing =
        c.missing != nullptr ? (fs::path(device->Folder() + c.missing)).lexically_normal().string()
                             : "COM1";
    const std::string why = c.notSerial ? missing + " nie jest portem szeregowym."
                                        : "Urządzenie " + missing + " nie istnieje.";
    ExpectErrorBox(std::string(openFailure) + "\n" + why);
    Form().MMMainConnect->trigger();
    ExpectDisconnected(*window);

    if (c.unreadable)
        boxes.Expect(AnswerOk, [](const RecordedBox& box) {
            EXPECT_EQ(box.text, "Nie udało się enumerować portów COM.\nNie możesz wybrać portu.");
        });
    std::vector<std::string> offered;
    WhenDialogOpen<TFProperties>([&](TFProperties& dialog) {
        auto& ports = ControlOf<QComboBox>(dialog, "CBPort");
        offered = Items(ports);
        if (c.working.empty()) {
            dialog.reject();
            return;
        }
        ports.setCurrentIndex(ports.findText(QString::fromStdString(c.working)));
        ControlOf<QPushButton>(dialog, "BBOK").click();
    });
    Form().MMMainProperties->trigger();
    EXPECT_EQ(offered, c.offered);
    if (c.working.empty()) {
        EXPECT_EQ(Manager().Options().port, "COM1");
        return;
    }
    ASSERT_EQ(Manager().Options().port, c.working);
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_EQ(Sent(), ConnectLines(CConnOptions::DefaultPassword()));
    EXPECT_EQ(Form().ETimeHole->text(), "300");
}

INSTANTIATE_TEST_SUITE_P(Folders, PortFolderState, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A character device that is no terminal passes for a port by its file type; opening it is what
// fails, and the window says so.
TEST_F(FaultWindowTest, LinkToADeviceThatIsNoTerminalGivesTheOpenMessage) {
    SKIP_WITHOUT_PORT_FOLDER();
    fs::remove(device->Folder() + "/COM1");
    Link(device->Folder(), "COM1", "/dev/null");
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, std::string(openFailure) + "\n/dev/null nie jest portem szeregowym.");
    });
    Form().MMMainConnect->trigger();
    EXPECT_FALSE(Manager().IsConnected());
    EXPECT_TRUE(Log().Memo1->toPlainText().isEmpty());

    fs::remove(device->Folder() + "/COM1");
    ASSERT_TRUE(Sim().Publish(device->Folder(), 1));
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}
