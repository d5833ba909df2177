// A read and then a write against a device whose answers are the input, cut at NUL bytes, so
// that what the device reported goes out again in the set commands, with a password the user
// typed. No line may carry a CR or LF before its end, whatever the device sent or the user typed.
// The write's rules, worked out apart from the manager: a setting the device accepts becomes the
// device's; a reply without a status right after another one, or a line that began before its
// command could have reached the device, ends the write in doubt, and from the row before it on the
// device record goes back to what it held before, the login password too; the line must be quiet
// after the last reply before the write succeeds.
#include "AnswerModel.h"
#include "ConfCompare.h"
#include "ExchangeLog.h"
#include "FuzzCheck.h"
#include "ManagerSession.h"
#include "MemoryPort.h"
#include "ReadAllProbe.h"
#include "ReplyText.h"
#include "ShownModel.h"
#include "platform/Cp1250.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {
using SameRow = bool (*)(const CDeviceConf& a, const CDeviceConf& b);

template <int index> bool SameCornerAt(const CDeviceConf& a, const CDeviceConf& b) {
    return conf_compare::SameCorner(a, b, index);
}

template <int index> bool SameNumberAt(const CDeviceConf& a, const CDeviceConf& b) {
    return conf_compare::SameNumber(a, b, index);
}

// The text of the record that a line carries unchanged after its start.
using CarriedText = const std::string* (*)(const CDeviceConf& conf);

template <int index> const std::string* NumberText(const CDeviceConf& conf) {
    return &conf.numbers[index];
}

const std::string* PasswordText(const CDeviceConf& conf) {
    return &conf.password;
}

struct Row {
    const char* start; // the command word and any index, each followed by a space
    int progress;
    SameRow same;
    CarriedText carried; // none for lines built from numbers
    int corner;          // the corner whose text the line carries, else -1
};

constexpr std::array<Row, 12> rows{{
    {"SANM ", 8, conf_compare::SameFlags, nullptr, -1},
    {"SBND 0 ", 8, SameCornerAt<0>, nullptr, 0},
    {"SBND 1 ", 8, SameCornerAt<1>, nullptr, 1},
    {"SBND 2 ", 8, SameCornerAt<2>, nullptr, 2},
    {"SBND 3 ", 8, SameCornerAt<3>, nullptr, 3},
    {"SNMK ", 8, conf_compare::SameMask, nullptr, -1},
    {"SNUM 0 ", 8, SameNumberAt<0>, NumberText<0>, -1},
    {"SNUM 1 ", 8, SameNumberAt<1>, NumberText<1>, -1},
    {"SNUM 2 ", 8, SameNumberAt<2>, NumberText<2>, -1},
    {"STBN ", 8, conf_compare::SameTime, nullptr, -1},
    {"STPM ", 8, conf_compare::SameTransmission, nullptr, -1},
    {"SPAS ", 12, conf_compare::SamePassword, PasswordText, -1},
}};

// The device's width, less the letter of a corner that never had one.
std::size_t CornerWidth(const CDeviceConf& conf, int index) {
    const CBoundary& corner = *conf.boundaries[index];
    return (corner.isLatitude ? 10 : 11) - (corner.direction == 0 ? 1 : 0);
}

bool HoldsLineEnd(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

const std::string& NotePrefix() {
    static const std::string prefix =
        platform::Utf8ToCp1250("Na zapis  urządzenie odpowiedziało:\n\t");
    return prefix;
}

bool Accepted(const std::string& reply) {
    return ReplyText::Status(reply) == 10;
}

// A reply with no status, or status 0: an answer to no command.
bool Misfit(const std::string& reply) {
    const std::optional<int32_t> status = ReplyText::Status(reply);
    return !status || *status == 0;
}

std::string Notes(const std::vector<std::string>& replies, std::size_t count) {
    std::string notes;
    for (std::size_t i = 0; i < count; ++i)
        if (!Accepted(replies[i]))
            notes += NotePrefix() + shown_model::ReceivedInNote(rows[i].start, replies[i]) + "\n";
    return notes;
}

int ProgressOf(std::size_t count) {
    int progress = 0;
    for (std::size_t i = 0; i < count; ++i)
        progress += rows[i].progress;
    return progress;
}

struct Outcome {
    bool written = false;
    std::size_t linesSent = 0; // the lines that reach the port, built or not
    std::vector<std::string> replies;
    std::array<bool, rows.size()> accepted{};
    std::size_t forgetFrom = rows.size(); // the first row put back, in doubt
    int progress = 0;
    std::size_t drops = 0; // lines dropped for having begun too early
};

// The write while every answer it uses is clean; none once one is not. `lines` are the lines
// that went out, whose echoes the answers may hold.
std::optional<Outcome> Predict(AnswerModel model, const CDeviceConf& edit,
                               const std::vector<std::string>& lines, bool gone) {
    if (!model.Predictable())
        return std::nullopt;
    Outcome outcome;
    gone = gone || model.HungUp();
    bool previousMisfit = false;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const Row& row = rows[at];
        if (row.carried != nullptr && HoldsLineEnd(*row.carried(edit)))
            return outcome;
        if (gone)
            return outcome;
        const std::string command = at < lines.size() ? lines[at] : row.start;
        if (!model.NextIsClean(command))
            return std::nullopt;
        ++outcome.linesSent;
        const bool early = model.NextBeginsEarly(command);
        const std::optional<std::string> reply = model.NextReply(command);
        gone = model.LastHangsUp();
        // The port paces every byte: a line that began before its command could have reached
        // the device answers another one, and the write is in doubt from the row before.
        if (early && reply) {
            if (gone)
                return std::nullopt;
            ++outcome.drops;
            outcome.forgetFrom = at > 0 ? at - 1 : 0;
            return outcome;
        }
        if (!reply)
            return outcome;
        outcome.replies.push_back(*reply);
        outcome.accepted[at] = Accepted(*reply);
        const bool misfit = Misfit(*reply);
        if (misfit && previousMisfit) {
            outcome.forgetFrom = at - 1;
            return outcome;
        }
        previousMisfit = misfit;
        outcome.progress += row.progress;
    }
    outcome.written = true;
    return outcome;
}

void ProbeWriteAll(ManagerSession& session, AnswerModel& model) {
    CManager& manager = session.Manager();
    const CDeviceConf edit = manager.EditConf();
    const CDeviceConf deviceBefore = manager.DeviceConf();
    const std::string passwordBefore = manager.Options().password;
    const std::size_t offset = session.WrittenSoFar();
    const std::size_t logBefore = session.LogLines().size();
    const std::size_t lineBefore = MemoryPort::Instance().LinesReached().size();
    const int progressBefore = session.Progress();
    const bool goneBefore = manager.DeviceGone();
    const std::string earlier = "earlier note\n";
    std::string report = earlier;

    const bool loggedIn = manager.IsLoggedIn();
    const bool written = manager.WriteAll(report);
    const std::vector<std::string> lines = session.LinesSince(offset);
    if (!loggedIn) {
        Require(!written && lines.empty() && report == earlier &&
                    conf_compare::SameConf(manager.DeviceConf(), deviceBefore),
                "a write needs a login");
        return;
    }
    const std::optional<Outcome> predicted = Predict(model, edit, lines, goneBefore);
    model.SetUsed(model.Used() + lines.size());
    if (!predicted)
        model.StopPredicting();
    Require(session.WrittenAsLines(), "no command line holds a CR or LF before its end");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Row& row = rows[i];
        Require(lines[i].rfind(row.start, 0) == 0, "the write sends the table's commands in order");
        if (row.carried != nullptr)
            Require(lines[i] == row.start + *row.carried(edit),
                    "a number or password goes out unchanged");
        if (row.corner >= 0)
            Require(lines[i].size() ==
                            std::string_view(row.start).size() + CornerWidth(edit, row.corner) &&
                        lines[i].find(',') == std::string::npos,
                    "a corner goes out in the device's width, with a point");
    }
    Require(lines.size() <= rows.size(), "the write sends each row once");
    Require(conf_compare::SameConf(manager.EditConf(), edit), "the write leaves the edited record");
    Require(report.compare(0, earlier.size(), earlier) == 0,
            "the write only appends to the report");
    const std::string notes = report.substr(earlier.size());

    const ExchangeLog log(session.LogLines(), logBefore, lines, lineBefore);
    const std::vector<std::string> taken = log.RepliesBetween(0, lines.size());
    const CManager::Doubt& doubt = manager.LastDoubt();
    const CDeviceConf& device = manager.DeviceConf();
    const int progress = session.Progress() - progressBefore;

    if (predicted) {
        Require(written == predicted->written,
                "the write succeeds exactly when every line went and was answered");
        Require(lines.size() == predicted->linesSent,
                "the write stops at a line it cannot send or a missing reply");
        Require(progress == predicted->progress,
                "the bar advances by the amounts of the rows done");
        Require(notes == Notes(predicted->replies, predicted->replies.size()),
                "every refused command adds its note, in order");
        Require(log.Drops() == predicted->drops, "a clean line drops only lines that began early");
        const bool inDoubt = predicted->forgetFrom < rows.size();
        Require((doubt.in == CManager::Doubt::In::Write) == inDoubt,
                "a write is in doubt exactly when its replies went out of step");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool kept = predicted->accepted[i] && i < predicted->forgetFrom;
            Require(rows[i].same(device, kept ? edit : deviceBefore),
                    "the device record takes exactly the settings the device accepted");
        }
        if (inDoubt) {
            const std::size_t from = predicted->forgetFrom;
            Require(doubt.transmission == (from <= 10 && 10 <= from + 1) &&
                        doubt.password == (from <= 11 && 11 <= from + 1),
                    "a doubtful write names the transmission and the password when in doubt");
        }
    }

    Require(!written || doubt.in == CManager::Doubt::In::Nothing, "a write in doubt fails");
    Require(doubt.in == CManager::Doubt::In::Nothing || doubt.in == CManager::Doubt::In::Write,
            "a write is in doubt about itself only");
    // The reply that broke the step is not noted; nor is, as the log shows it, an accepted
    // SPAS reply whose status the log's mask covers.
    const bool allNoted = notes == Notes(taken, taken.size());
    Require(allNoted || (!taken.empty() && notes == Notes(taken, taken.size() - 1)),
            "every reply taken and not accepted is noted, in order, but one that broke the step");
    const int rowsProgress = ProgressOf(taken.size());
    Require(progress == rowsProgress ||
                (!taken.empty() && progress == ProgressOf(taken.size() - 1)),
            "the bar advances by the amounts of the rows done");
    Require(!written || progress == 100, "a whole write fills the bar");
    // From the first row the device record does not hold as answered on, it holds what it held
    // before; only the last two rows sent may be put back.
    std::size_t from = 0;
    auto asAnswered = [&](std::size_t i) {
        return i < taken.size() && Accepted(taken[i]) ? edit : deviceBefore;
    };
    while (from < rows.size() && rows[from].same(device, asAnswered(from)))
        ++from;
    for (std::size_t i = from; i < rows.size(); ++i)
        Require(rows[i].same(device, deviceBefore), "a row put back holds what it held before");
    if (doubt.in == CManager::Doubt::In::Nothing) {
        Require(from == rows.size(), "the device record takes the settings the device accepted");
    } else {
        Require(from + 2 >= lines.size() || from == rows.size(),
                "a doubtful write puts back no more than the rows in doubt");
        Require(!doubt.transmission || lines.size() > 10, "only a sent STPM is in doubt");
        Require(!doubt.password || manager.Options().password == passwordBefore,
                "a doubtful SPAS puts the login password back");
    }
    if (written) {
        Require(lines.size() == rows.size() && taken.size() == rows.size(),
                "a write succeeds once every line was answered");
        Require(log.DropsAtEnd() == 0,
                "a write succeeds only on a quiet line after its last reply");
        // As for the read: a device gone, or silent to the last command, leaves nothing to
        // follow the last replies.
        const bool checkable = !model.HungUp() && log.Answered(lines.size() - 1);
        for (std::size_t i = 0; checkable && i < rows.size(); ++i)
            Require(!Accepted(taken[i]) || log.OwnReply(i, taken[i]),
                    "a setting taken as accepted was accepted by its own command");
        if (Accepted(taken.back()))
            Require(manager.Options().password == edit.password,
                    "the login password follows the password the device took");
        if (std::all_of(taken.begin(), taken.end(), Accepted))
            Require(!manager.IsModified(), "after a fully accepted write nothing differs");
    }
}
} // namespace

// The first part of the input picks the baud rate with its first byte; the rest of it is what
// the user typed as the password, for the login and for the device. The other parts are the
// device's answers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnswerModel::Input input = AnswerModel::Parse(data, size);
    const std::string& typed = input.own;
    ManagerSession session(',', 0, input.baudRate);
    session.LogIn(typed);
    AnswerModel model(input.answers, input.baudRate, session.Manager().Options().timeout);
    model.Deliver();
    ProbeReadAll(session, model);
    // A read puts the login password into the edited record; the user may type another after it.
    CDeviceConf edited = session.Manager().EditConf();
    edited.password = typed;
    session.Manager().SetConf(edited);
    ProbeWriteAll(session, model);
    return 0;
}
