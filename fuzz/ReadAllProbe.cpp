// The invariants of a read: the commands in the table's order up to the first reply that does
// not come, the progress of the rows done, notes made of the replies as received, and an edited
// record that is either untouched or a whole copy of what the device reported.
#include "ReadAllProbe.h"

#include "ConfCompare.h"
#include "FuzzCheck.h"
#include "ReadModel.h"
#include "ReplyText.h"
#include "ShownModel.h"
#include "platform/Cp1250.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {
struct Row {
    const char* line;
    int progress;
    bool anyArguments; // the reply needs status 10 alone
};

constexpr std::array<Row, 11> rows{{
    {"GANM", 9, false},
    {"GBND 0", 9, false},
    {"GBND 1", 9, false},
    {"GBND 2", 9, false},
    {"GBND 3", 9, false},
    {"GNMK", 9, false},
    {"GNUM 0", 9, true},
    {"GNUM 1", 9, true},
    {"GNUM 2", 9, true},
    {"GTBN", 9, false},
    {"GTPM", 10, false},
}};

// The notes after `start`: each the prefix, one of the replies as a note quotes it (later ones
// than the note before), and a line end. Gives the number of notes, or none when the report is
// anything else.
std::optional<std::size_t> CountNotes(const std::string& report, std::size_t start,
                                      const std::vector<std::string>& quoted) {
    static const std::string prefix =
        platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t");
    std::size_t notes = 0;
    std::size_t next = 0;
    for (std::size_t at = start; at < report.size(); ++notes) {
        if (report.compare(at, prefix.size(), prefix) != 0)
            return std::nullopt;
        at += prefix.size();
        while (next < quoted.size() &&
               report.compare(at, quoted[next].size() + 1, quoted[next] + "\n") != 0)
            ++next;
        if (next == quoted.size())
            return std::nullopt;
        at += quoted[next++].size() + 1;
    }
    return notes;
}
} // namespace

bool ProbeReadAll(ManagerSession& session, AnswerModel& model) {
    CManager& manager = session.Manager();
    const CDeviceConf editBefore = manager.EditConf();
    const CDeviceConf deviceBefore = manager.DeviceConf();
    const std::size_t offset = session.WrittenSoFar();
    const int progressBefore = session.Progress();
    const std::string earlier = "earlier note\n";
    std::string report = earlier;

    std::vector<std::string> replies;
    std::size_t linesSent = 0;
    int progress = 0;
    std::size_t refused = 0;
    std::size_t acceptedAnyArguments = 0;
    for (const Row& row : rows) {
        ++linesSent;
        const std::optional<std::string> reply = model.NextReply(row.line);
        if (!reply)
            break;
        replies.push_back(*reply);
        progress += row.progress;
        const std::optional<int32_t> status = ReplyText::Status(*reply);
        if (status != 10)
            ++refused;
        else if (row.anyArguments)
            ++acceptedAnyArguments;
    }
    const bool complete = replies.size() == rows.size();

    const bool read = manager.ReadAll(report);
    Require(read == complete, "the read succeeds exactly when every reply came");
    const std::vector<std::string> lines = session.LinesSince(offset);
    Require(lines.size() == linesSent, "the read stops after the command whose reply did not come");
    for (std::size_t i = 0; i < lines.size(); ++i)
        Require(lines[i] == rows[i].line, "the read sends the table's commands in order");
    Require(session.WrittenAsLines(), "every command line ends at its CR LF");
    Require(session.Progress() - progressBefore == progress,
            "the bar advances by the amounts of the rows done");

    const CDeviceConf& edit = manager.EditConf();
    if (read) {
        Require(conf_compare::SameSettings(edit, manager.DeviceConf()),
                "after a read the edited record is a copy of the device's");
        Require(edit.password == manager.Options().password,
                "after a read the edited password is the login password");
    } else {
        Require(conf_compare::SameConf(edit, editBefore),
                "a broken read leaves the edited record as it was");
    }
    Require(conf_compare::SameConf(manager.DeviceConf(),
                                   read_model::AfterReplies(deviceBefore, replies)),
            "the device record holds what the replies carried, row by row");

    Require(report.compare(0, earlier.size(), earlier) == 0, "the read only appends to the report");
    std::vector<std::string> quoted;
    for (const std::string& reply : replies)
        quoted.push_back(shown_model::InNote(reply));
    const std::optional<std::size_t> notes = CountNotes(report, earlier.size(), quoted);
    Require(notes.has_value(), "each note holds a reply as received, in the order received");
    Require(*notes >= refused, "every reply without status 10 is noted");
    Require(*notes <= replies.size() - acceptedAnyArguments,
            "a number slot answered with status 10 is not noted");
    return read;
}
