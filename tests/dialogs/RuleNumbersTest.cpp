// The forms write some of the rules' numbers out themselves, in their lists and captions: each
// must say what the rule's constant holds.
#include "DialogTestSupport.h"
#include "device/Cmanager.h"
#include "device/DeviceRules.h"
#include "link/PortRules.h"
#include "ui/FormAddNumber.h"
#include "ui/FormMain.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Turns a rate table into the strings a list would show, in table order, so that one comparison
// with Items() checks count, order and spelling. N is deduced, which lets tables of different
// lengths share it.
template <std::size_t N> std::vector<QString> Texts(const std::array<int32_t, N>& rates) {
    std::vector<QString> texts;
    for (int32_t rate : rates)
        texts.push_back(QString::number(rate));
    return texts;
}

// Reads the entries from top to bottom. Both dialogs must name their list CBBaudRate for this to
// work.
std::vector<QString> Items(const QWidget& dialog) {
    const auto& list = Find<QComboBox>(dialog, "CBBaudRate");
    std::vector<QString> items;
    for (int i = 0; i < list.count(); ++i)
        items.push_back(list.itemText(i));
    return items;
}

} // namespace

TEST(RuleNumbers, BaudRateListsAreThePortsAndTheDevicesRates) {
    // Declared before the dialogs, which are given its address, so it outlives them.
    CManager manager;
    const TFProperties connection(nullptr, &manager);
    EXPECT_EQ(Items(connection), Texts(PortBaudRates));
    const TFDeviceSetTransmissionParams device(nullptr, &manager);
    EXPECT_EQ(Items(device), Texts(DeviceBaudRates));
}

TEST(RuleNumbers, NumberDialogTakesTheNumberLength) {
    const TFAddNumber dialog(nullptr);
    const auto& edit = Find<QLineEdit>(dialog, "ENumber");
    EXPECT_EQ(edit.maxLength(), static_cast<int>(NumberLength));
    const QString caption = Find<QLabel>(dialog, "Label1").text();
    // The number has to stand directly before the word: a length of 6, say, would need "6-cyfrowy"
    // in the caption.
    EXPECT_TRUE(caption.contains(QStringLiteral("%1-cyfrowy").arg(NumberLength)))
        << caption.toStdString();
    const QString prefix = Find<QLabel>(dialog, "Label2").text();
    // The prefix is passed with its explicit length, so it needs no terminating zero, and it must
    // appear in the caption within single quotes.
    EXPECT_TRUE(prefix.contains(QStringLiteral("'%1'").arg(
        QLatin1String(NumberPrefix.data(), static_cast<qsizetype>(NumberPrefix.size())))))
        << prefix.toStdString();
}

TEST(RuleNumbers, TimeHoleCaptionGivesTheRange) {
    const TFMain window;
    const QString caption = Find<QLabel>(window, "LTimeHole").text();
    // Both bounds are checked in one phrase, lowest first: a range of 1 to 9 would need "od 1 do
    // 9".
    EXPECT_TRUE(caption.contains(QStringLiteral("od %1 do %2").arg(MinTimeHole).arg(MaxTimeHole)))
        << caption.toStdString();
}
