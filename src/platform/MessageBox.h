// The one way the program shows a message: a modal box with a text, a title and flags.
// Texts are Windows-1250 bytes. The Qt side installs the real box; tests install a recorder.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum MessageBoxFlags : unsigned {
    MB_OK = 0x00,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
constexpr unsigned MB_BUTTONMASK = 0x0F;
constexpr unsigned MB_ICONMASK = 0xF0;

enum MessageBoxAnswer : int { IDOK = 1, IDYES = 6, IDNO = 7 };

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& title, unsigned flags)>;

// Shows the box through the installed handler; without one it answers IDOK (or IDNO).
int MessageBox(const std::string& text, const std::string& title, unsigned flags);

// Installs `handler` and gives back the one it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
