// The invariants of a read. Its rules, worked out apart from the manager: each command of the
// table in order gets the reply line its answer makes; a reply is stored only when it is accepted
// and fits its command, and is noted otherwise. A reply that neither fits nor is a refusal,
// right after another such, means the replies went out of step, and so does a line that began
// before its command could have reached the device, which is dropped. Then the read starts again
// once, from a quiet line, with the log line "Ponowny odczyt" and the bar back at 0, and a second
// such read fails with both records as they were. A read that simply ends keeps what it stored.
#include "ReadAllProbe.h"

#include "ConfCompare.h"
#include "ExchangeLog.h"
#include "FuzzCheck.h"
#include "MemoryPort.h"
#include "ReadModel.h"
#include "ShownModel.h"
#include "platform/Cp1250.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {
const std::string& NotePrefix() {
    static const std::string prefix =
        platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t");
    return prefix;
}

std::string Notes(const std::vector<std::string>& replies) {
    std::string notes;
    for (std::size_t row = 0; row < replies.size(); ++row)
        if (!read_model::Fits(row, replies[row]))
            notes += NotePrefix() + shown_model::InNote(replies[row]) + "\n";
    return notes;
}

struct Outcome {
    bool read = false;
    std::vector<std::string> lines; // the command lines that reach the device
    int progress = 0;
    CDeviceConf device;
    std::string notes;
    bool retried = false;
    bool inDoubt = false;
    bool loginInDoubt = false;
    std::size_t drops = 0; // lines dropped for having begun too early
};

// The read while every answer it uses is clean; none once one is not.
std::optional<Outcome> Predict(AnswerModel model, const CDeviceConf& before, bool gone,
                               bool loginUnconfirmed) {
    if (!model.Predictable())
        return std::nullopt;
    Outcome outcome;
    gone = gone || model.HungUp();
    for (int attempt = 0; attempt < 2; ++attempt) {
        outcome.device = before;
        outcome.progress = 0;
        std::vector<std::string> replies;
        bool previousMisfit = false;
        bool outOfStep = false;
        bool ended = false;
        for (std::size_t row = 0; row < read_model::RowCount && !ended && !outOfStep; ++row) {
            const std::string& command = read_model::CommandOf(row);
            if (gone || !model.NextIsClean(command)) {
                if (!gone)
                    return std::nullopt;
                ended = true;
                break;
            }
            outcome.lines.push_back(command);
            const bool early = model.NextBeginsEarly(command);
            const std::optional<std::string> reply = model.NextReply(command);
            gone = model.LastHangsUp();
            // The port paces every byte at the wire's rate: a line that began before its command
            // could have reached the device answers another one. It is dropped, and the replies
            // are out of step.
            if (early && reply) {
                if (gone)
                    return std::nullopt;
                ++outcome.drops;
                outOfStep = true;
                break;
            }
            if (!reply) {
                ended = true;
                break;
            }
            const bool misfit = !read_model::Fits(row, *reply) && !read_model::IsRefusal(*reply);
            replies.push_back(*reply);
            if (misfit && previousMisfit) {
                outOfStep = true;
                break;
            }
            previousMisfit = misfit;
            read_model::Take(outcome.device, row, *reply);
            outcome.progress += read_model::ProgressOf(row);
        }
        outcome.notes = Notes(replies);
        if (!outOfStep) {
            outcome.read = !ended;
            return outcome;
        }
        outcome.device = before;
        outcome.notes.clear();
        // The first reply answered something before it: the login's own reply, if nothing has
        // confirmed it.
        if (attempt == 0 && outcome.lines.size() == 1 && loginUnconfirmed) {
            outcome.progress = 0;
            outcome.loginInDoubt = true;
            return outcome;
        }
        if (attempt == 1)
            break;
        outcome.retried = true;
    }
    outcome.inDoubt = true;
    return outcome;
}

// The table's commands in order, and once more from the start after a retry.
bool InTableOrder(const std::vector<std::string>& lines, std::size_t restart) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t row = i < restart ? i : i - restart;
        if (row >= read_model::RowCount || lines[i] != read_model::CommandOf(row))
            return false;
    }
    return true;
}

// Two replies in a row that neither fit nor refuse: the rule that counts them as out of step.
bool TwoMisfits(const std::vector<std::string>& replies) {
    for (std::size_t row = 1; row < replies.size(); ++row) {
        auto misfit = [&](std::size_t at) {
            return !read_model::Fits(at, replies[at]) && !read_model::IsRefusal(replies[at]);
        };
        if (misfit(row) && misfit(row - 1))
            return true;
    }
    return false;
}
} // namespace

bool ProbeReadAll(ManagerSession& session, AnswerModel& model) {
    CManager& manager = session.Manager();
    const CDeviceConf editBefore = manager.EditConf();
    const CDeviceConf deviceBefore = manager.DeviceConf();
    const std::size_t offset = session.WrittenSoFar();
    const std::size_t logBefore = session.LogLines().size();
    const std::size_t lineBefore = MemoryPort::Instance().LinesReached().size();
    const int progressBefore = session.Progress();
    const std::string earlier = "earlier note\n";
    std::string report = earlier;
    const std::optional<Outcome> predicted =
        Predict(model, deviceBefore, manager.DeviceGone(), session.LoginUnconfirmed());
    session.OperationRan();
    if (!predicted)
        model.StopPredicting();

    const bool loggedIn = manager.IsLoggedIn();
    const bool read = manager.ReadAll(report);
    const std::vector<std::string> lines = session.LinesSince(offset);
    if (!loggedIn) {
        Require(!read && lines.empty() && report == earlier &&
                    conf_compare::SameConf(manager.DeviceConf(), deviceBefore),
                "a read needs a login");
        return read;
    }
    model.SetUsed(model.Used() + lines.size());
    Require(session.WrittenAsLines(), "every command line ends at its CR LF");
    const ExchangeLog log(session.LogLines(), logBefore, lines, lineBefore);
    const CManager::Doubt::In doubt = manager.LastDoubt().in;
    const CDeviceConf& edit = manager.EditConf();
    const CDeviceConf& device = manager.DeviceConf();
    Require(report.compare(0, earlier.size(), earlier) == 0, "the read only appends to the report");
    const std::string notes = report.substr(earlier.size());

    if (predicted) {
        Require(lines == predicted->lines, "the read sends the commands its answers call for");
        Require(read == predicted->read, "the read succeeds exactly when every reply came");
        Require(log.Retries() == (predicted->retried ? 1u : 0u),
                "a read is redone once exactly when its replies went out of step");
        Require(log.Drops() == predicted->drops, "a clean line drops only lines that began early");
        Require((doubt == CManager::Doubt::In::Read) == predicted->inDoubt,
                "a read fails in doubt exactly when it went out of step twice");
        Require((doubt == CManager::Doubt::In::Login) == predicted->loginInDoubt,
                "a read puts the login in doubt exactly when its first reply answered before");
        Require(session.Progress() - progressBefore == predicted->progress,
                "the bar shows the rows of the last attempt");
        Require(conf_compare::SameConf(device, predicted->device),
                "the device record holds what the replies carried, row by row");
        Require(notes == predicted->notes, "every reply not stored is noted, in order");
    }

    Require(log.Retries() <= 1, "a read is redone once at most");
    const bool retried = log.Retries() == 1;
    const std::size_t restart = log.RetryAt();
    const std::size_t last = retried ? restart : 0; // where the last attempt began
    Require(InTableOrder(lines, restart), "the read sends the table's commands in order");
    if (retried)
        Require(log.Drops() > 0 || TwoMisfits(log.RepliesBetween(0, restart)),
                "a read is redone only when bytes were dropped or its replies went out of step");
    Require(!read || doubt == CManager::Doubt::In::Nothing, "a read in doubt fails");

    if (doubt != CManager::Doubt::In::Nothing) {
        Require(doubt == CManager::Doubt::In::Read || doubt == CManager::Doubt::In::Login,
                "a read is in doubt about itself or the login");
        Require(doubt == CManager::Doubt::In::Login ? !retried && !manager.IsLoggedIn() : retried,
                "a read in doubt was redone; one in doubt of its login logs out");
        Require(conf_compare::SameConf(device, deviceBefore) &&
                    conf_compare::SameConf(edit, editBefore),
                "a read in doubt keeps both records as they were");
        Require(notes.empty(), "a read in doubt notes nothing");
        return read;
    }

    // The replies the last attempt took, as the log shows them; the last may be one that
    // ended the read.
    const std::vector<std::string> taken = log.RepliesBetween(last, lines.size());
    if (read)
        Require(lines.size() - last == read_model::RowCount && taken.size() == read_model::RowCount,
                "a read succeeds once every command was answered");
    const std::vector<std::string>& stored = taken;
    if (read) {
        Require(conf_compare::SameSettings(edit, device),
                "after a read the edited record is a copy of the device's");
        Require(edit.password == manager.Options().password,
                "after a read the edited password is the login password");
    } else {
        Require(conf_compare::SameConf(edit, editBefore),
                "a broken read leaves the edited record as it was");
    }
    Require(conf_compare::SameConf(device, read_model::AfterReplies(deviceBefore, stored)),
            "the device record holds what the replies taken carried, row by row");
    Require(notes == Notes(stored), "every reply taken and not stored is noted, in order");
    // Replies out of step are found by what follows them. A read that ends on a missing reply
    // keeps its rows; a device that goes away, or whose answer to the last command brings no
    // line, leaves nothing to follow the last ones: only a whole read from a device still there
    // and answering is held to this.
    const bool checkable = read && !model.HungUp() && log.Answered(lines.size() - 1);
    for (std::size_t row = 0; checkable && row < stored.size(); ++row)
        Require(!read_model::Fits(row, stored[row]) || log.OwnReply(last + row, stored[row]),
                "a reply stored is its own command's, or a line that nothing followed");
    return read;
}
