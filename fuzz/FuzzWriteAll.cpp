// A read and then a write against a device whose answers are the input, cut at NUL bytes, so
// that what the device reported goes out again in the set commands, with a password the user
// typed. No line may carry a CR or LF before its end, whatever the device sent or the user typed.
#include "AnswerModel.h"
#include "ConfCompare.h"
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

void ProbeWriteAll(ManagerSession& session, AnswerModel& model) {
    CManager& manager = session.Manager();
    const CDeviceConf edit = manager.EditConf();
    const CDeviceConf deviceBefore = manager.DeviceConf();
    const std::size_t offset = session.WrittenSoFar();
    const int progressBefore = session.Progress();
    static const std::string prefix =
        platform::Utf8ToCp1250("Na zapis  urządzenie odpowiedziało:\n\t");
    const std::string earlier = "earlier note\n";
    std::string report = earlier;

    std::string expectedReport = earlier;
    std::array<bool, rows.size()> accepted{};
    std::size_t linesSent = 0;
    std::size_t rowsDone = 0;
    int progress = 0;
    // The answers are worked out from the lines that went, as a device's echo must match them.
    const bool written = manager.WriteAll(report);
    const std::vector<std::string> lines = session.LinesSince(offset);
    for (const Row& row : rows) {
        if (row.carried != nullptr && HoldsLineEnd(*row.carried(edit)))
            break;
        ++linesSent;
        if (rowsDone == lines.size())
            break;
        const std::optional<std::string> reply = model.NextReply(lines[rowsDone]);
        if (!reply)
            break;
        const bool taken = ReplyText::Status(*reply) == 10;
        accepted[rowsDone++] = taken;
        if (!taken)
            expectedReport += prefix + shown_model::InNote(*reply) + "\n";
        progress += row.progress;
    }
    const bool complete = rowsDone == rows.size();
    Require(written == complete,
            "the write succeeds exactly when every line went and was answered");
    Require(session.WrittenAsLines(), "no command line holds a CR or LF before its end");
    Require(lines.size() == linesSent,
            "the write stops at a line it cannot send or a missing reply");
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
    Require(session.Progress() - progressBefore == progress,
            "the bar advances by the amounts of the rows done");
    Require(report == expectedReport, "every refused command adds its note, in order");
    if (complete && accepted.back())
        Require(manager.Options().password == edit.password,
                "the login password follows the password the device took");

    Require(conf_compare::SameConf(manager.EditConf(), edit), "the write leaves the edited record");
    const CDeviceConf& device = manager.DeviceConf();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CDeviceConf& expected = i < rowsDone && accepted[i] ? edit : deviceBefore;
        Require(rows[i].same(device, expected),
                "the device record takes exactly the settings the device accepted");
    }
    if (complete && std::find(accepted.begin(), accepted.end(), false) == accepted.end())
        Require(!manager.IsModified(), "after a fully accepted write nothing differs");
}
} // namespace

// The first part of the input is what the user typed as the password, for the login and for the
// device; the rest are the device's answers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto answers = AnswerModel::Split(data, size);
    const std::string typed = answers.front();
    answers.erase(answers.begin());
    ManagerSession session(',', 0);
    session.LogIn(typed);
    MemoryPort::Instance().AnswerLines(answers);
    AnswerModel model(answers);
    ProbeReadAll(session, model);
    // A read puts the login password into the edited record; the user may type another after it.
    CDeviceConf edited = session.Manager().EditConf();
    edited.password = typed;
    session.Manager().SetConf(edited);
    ProbeWriteAll(session, model);
    return 0;
}
