// The main window that the pictures show, with its number dialog, shown and connected to the
// simulated locator on its usual port with a short read timeout.
#pragma once

#include "ui/FormAddNumber.h"
#include "ui/FormMain.h"

class ShotWindow {
public:
    ShotWindow();
    ~ShotWindow();
    ShotWindow(const ShotWindow&) = delete;
    ShotWindow& operator=(const ShotWindow&) = delete;

    TFMain& Window() { return window; }

private:
    TFMain window;
    TFAddNumber addNumber{&window};
};
