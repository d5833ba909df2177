// A main window with its number dialog, its manager pointed at a simulated locator (COM1, or the
// port the pool lends under wine) with a short read timeout, and every message box recorded.
#pragma once

#include "MessageBoxRecorder.h"
#include "QStringPrinting.h"
#include "SimPort.h"
#include "WindowState.h"
#include "device/CConnOptions.h"
#include "device/Cmanager.h"
#include "platform/DecimalSeparator.h"
#include "ui/FormAddNumber.h"
#include "ui/FormMain.h"
#include "ui_FormMain.h"
#include "ui_LogPage.h"
#include "ui_RegionPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

inline const char* const mainTitle = "Nuvar - Konfigurator";
// An empty number slot as the device and the pages hold it.
inline const std::string empty11(11, ' ');

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetDecimalSeparator(',');
        StartDevice({});
        window = std::make_unique<TFMain>();
        addNumber = std::make_unique<TFAddNumber>(window.get());
        FAddNumber = addNumber.get();
        CConnOptions options = window->Manager().Options();
        options.port = device->ComName();
        options.timeout = 300;
        ASSERT_TRUE(window->Manager().SetOptions(options));
    }

    void TearDown() override {
        FAddNumber = nullptr;
        addNumber.reset();
        window.reset();
        device.reset();
    }

    // A device of other settings in place of the default one; before Connect only.
    void StartDevice(sim::DeviceSettings settings) {
        device.reset();
        device = std::make_unique<SimPort>(std::move(settings));
        if (window == nullptr)
            return;
        CConnOptions options = Manager().Options();
        options.port = device->ComName();
        ASSERT_TRUE(Manager().SetOptions(options));
    }

    // A device that takes `password`, and the program set to log in with it; before Connect only.
    void UsePassword(const std::string& password) {
        sim::DeviceSettings settings;
        settings.password = password;
        StartDevice(settings);
        CConnOptions options = Manager().Options();
        options.password = password;
        ASSERT_TRUE(Manager().SetOptions(options));
    }

    sim::LocatorSim& Sim() { return device->Sim(); }
    std::string Port() const { return device->ComName(); }
    Ui::FMain& Form() { return window->Form(); }
    // Built on first use if the page was not shown yet, as a read builds the region page.
    Ui::LogPage& Log() { return window->LogPage(); }
    Ui::RegionPage& Region() { return window->RegionPage(); }
    CManager& Manager() { return window->Manager(); }
    std::vector<std::string> Sent() const { return device->Sim().ReceivedLines(); }

    // Connects to an accepting device: login and read without any box.
    void ConnectAndRead() {
        Form().MMMainConnect->trigger();
        ASSERT_TRUE(Manager().IsConnected());
        ASSERT_TRUE(Form().MMMainDisconnect->isEnabled());
        Sim().ClearReceived();
    }

    // Answers the number dialog once it is shown: types `number`, then OK or the close box.
    void AnswerNumberDialog(const QString& number, bool ok) {
        QTimer::singleShot(0, addNumber.get(), [this, number, ok] {
            ASSERT_TRUE(addNumber->isVisible());
            addNumber->findChild<QLineEdit*>(QStringLiteral("ENumber"))->setText(number);
            if (ok)
                addNumber->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
            else
                addNumber->close();
        });
    }

    QTreeWidget* Numbers() { return Form().LVNumbers; }

    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int i = 0; i < Numbers()->topLevelItemCount(); ++i)
            captions.push_back(Numbers()->topLevelItem(i)->text(0).toStdString());
        return captions;
    }

    // The next box is the window's own error box, with exactly `text`.
    void ExpectErrorBox(const std::string& text) {
        boxes.Expect(platform::AnswerOk, [text](const RecordedBox& box) {
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.title, mainTitle);
            EXPECT_EQ(box.flags, platform::BoxOk | platform::BoxIconError);
        });
    }

    void SelectNumber(int row) {
        Numbers()->clearSelection();
        Numbers()->topLevelItem(row)->setSelected(true);
    }

    std::unique_ptr<SimPort> device;
    MessageBoxRecorder boxes;
    std::unique_ptr<TFMain> window;
    std::unique_ptr<TFAddNumber> addNumber;
};
