// The one way the program shows a message: a modal box with a text, a title and flags.
// Texts are Windows-1250 bytes. The Qt side installs the real box; tests install a recorder.
// The values are Win32's own; the names are not, so that a file can include <windows.h> too.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum BoxFlags : unsigned {
    BoxOk = 0x00,
    BoxYesNo = 0x04,
    BoxIconError = 0x10,
    BoxIconQuestion = 0x20,
    BoxIconWarning = 0x30,
    BoxIconInformation = 0x40,
};
constexpr unsigned BoxButtonMask = 0x0F;
constexpr unsigned BoxIconMask = 0xF0;

enum BoxAnswer : int { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

using BoxHandler =
    std::function<int(const std::string& text, const std::string& title, unsigned flags)>;

// Shows the box through the installed handler; without one it answers AnswerOk (or AnswerNo).
int ShowBox(const std::string& text, const std::string& title, unsigned flags);

// Installs `handler` and gives back the one it replaced.
BoxHandler SetBoxHandler(BoxHandler handler);

} // namespace platform
