// The main window against a misbehaving simulated locator: what the fault suites share on top of
// the window fixture.
#pragma once

#include "MainWindowFixture.h"
#include "WireLines.h"

#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

inline const char* const failureText = "Wystąpił błąd podczas wysyłania danych.";
inline const char* const workerTitle = "Błąd danych";

inline long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The replies in the order the device sent them, each with its CR LF.
inline std::vector<std::string> ReplyLines(const std::string& sent) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = sent.find("\r\n"); end != std::string::npos;
         end = sent.find("\r\n", start)) {
        lines.push_back(sent.substr(start, end + 2 - start));
        start = end + 2;
    }
    return lines;
}

// What Connect sends to an accepting device: the login, then the whole read.
inline std::vector<std::string> ConnectLines(const std::string& password) {
    std::vector<std::string> commands = {"PASS " + password};
    commands.insert(commands.end(), readCommands.begin(), readCommands.end());
    return CommandLines(commands);
}

// Runs `action` on the modal dialog that the next command opens, once it is shown.
template <class Dialog> void WhenDialogOpen(std::function<void(Dialog&)> action) {
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}

template <class Control> Control& ControlOf(QWidget& dialog, const char* name) {
    auto* control = dialog.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr)
        throw std::runtime_error(std::string("the dialog has no control ") + name);
    return *control;
}

class FaultWindowTest : public MainWindowTest {
protected:
    void SetReadTimeout(int milliseconds) {
        CConnOptions options = Manager().Options();
        options.timeout = milliseconds;
        ASSERT_TRUE(Manager().SetOptions(options));
    }

    QString LastLogLine() { return Log().Memo1->document()->lastBlock().text(); }

    // Runs `action` on the UI thread once the progress dialog of the next task is open, polling
    // every 10 ms until `ready` holds.
    void WhenProgressDialogOpen(std::function<bool()> ready,
                                std::function<void(TFContact&)> action) {
        auto* poll = new QTimer(window.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, action] {
            auto* dialog = qobject_cast<TFContact*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !ready())
                return;
            poll->stop();
            poll->deleteLater();
            action(*dialog);
        });
        poll->start();
    }

    static QPushButton* CancelOf(TFContact& dialog) {
        return dialog.findChild<QPushButton*>(QStringLiteral("BBCancel"));
    }
};
