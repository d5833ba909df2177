/*
 * Lends its number dialog to FAddNumber for its own lifetime, and shortens the timeout before the
 * connect is triggered.
 */
#include "ShotWindow.h"

#include "device/CConnOptions.h"
#include "device/Cmanager.h"
#include "ui_FormMain.h"

ShotWindow::ShotWindow() {
    FAddNumber = &addNumber;
    CConnOptions options = window.Manager().Options();
    options.timeout = 300;
    window.Manager().SetOptions(options);
    window.show();
    window.Form().MMMainConnect->trigger();
}

ShotWindow::~ShotWindow() {
    FAddNumber = nullptr;
}
