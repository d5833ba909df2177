// The main window's connection state as the user meets it: the manager's link and the commands
// that the state switches, reached by their names.
#pragma once

#include "ui/FormMain.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

// A menu item or a button of the window.
inline bool IsEnabled(const QObject* control) {
    if (const auto* action = qobject_cast<const QAction*>(control))
        return action->isEnabled();
    return qobject_cast<const QWidget*>(control)->isEnabled();
}

// The commands that a connection offers, and the two that only a disconnected window does.
inline constexpr const char* connectedCommands[] = {
    "BBSave",      "BBLoad",     "MMMainDisconnect",  "MMMainRead",
    "MMMainWrite", "MMMainSave", "MMMainSetPassword", "MMMainSetDeviceTransmissionParams",
    "MMMainImport"};
inline constexpr const char* disconnectedCommands[] = {"MMMainConnect", "MMMainProperties"};

// The port closed, Connect and the connection settings offered, no command of the device.
inline void ExpectDisconnected(TFMain& window) {
    EXPECT_FALSE(window.Manager().IsConnected());
    const auto expect = [&window](const auto& names, bool offered) {
        for (const char* name : names) {
            const QObject* control = window.findChild<QObject*>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(IsEnabled(control), offered) << name << " while disconnected";
        }
    };
    expect(connectedCommands, false);
    expect(disconnectedCommands, true);
}
