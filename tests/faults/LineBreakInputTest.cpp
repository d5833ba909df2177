// Line breaks typed or pasted into the windows' edits never split a command on the wire: a line
// that could carry a second command is outside input changing what a command does.
#include "FaultWindow.h"

#include "ui/FormProperties.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <algorithm>

namespace {

const QString smuggled = QStringLiteral("30\r\nSAVE\nEXIT\r");

void Paste(QLineEdit& edit) {
    QGuiApplication::clipboard()->setText(smuggled);
    edit.selectAll();
    edit.paste();
}

// Every line the device got ends with its one CR LF and holds no other CR or LF.
void ExpectWholeLinesOnly(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << line;
        EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2) << line;
        EXPECT_NE(line, "SAVE\r\n");
    }
}

TEST_F(FaultWindowTest, LineBreaksPastedIntoEditsNeverReachTheDeviceAsCommands) {
    boxes.AllowAny();
    ConnectAndRead();

    for (QLineEdit* edit : {Form().ETimeHole, Region().ESecondsN, Region().EDegreeE})
        Paste(*edit);
    Form().BBSave->click();
    Form().MMMainDisconnect->trigger();
    ASSERT_FALSE(Manager().IsConnected());

    WhenDialogOpen<TFProperties>([](TFProperties& dialog) {
        Paste(ControlOf<QLineEdit>(dialog, "EPassword"));
        ControlOf<QPushButton>(dialog, "BBOK").click();
    });
    Form().MMMainProperties->trigger();
    Form().MMMainConnect->trigger();

    const std::vector<std::string> sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "EXIT\r\n"), sent.end()) << "the disconnect";
    ExpectWholeLinesOnly(sent);
    EXPECT_FALSE(Manager().IsConnected()) << "no password with a line break logs in";
    EXPECT_EQ(Sim().Permanent().timeHole, Sim().Current().timeHole);
}

} // namespace
