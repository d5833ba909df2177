// The message box seam on QMessageBox, and a QString form of it for the windows.
#pragma once

#include <QString>

namespace platform {

// Installs the QMessageBox implementation as the program's message box.
void InstallQtMessageBox();

// The windows' way to show a message: goes through the seam, so a test's recorder sees it.
int ShowMessage(const QString& text, const QString& title, unsigned flags);

} // namespace platform
