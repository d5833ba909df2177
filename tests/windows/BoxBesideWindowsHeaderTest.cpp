// The message box's names beside <windows.h>: this file includes both, so it builds only while
// none of ours is one of its macros; and our values stay Win32's, so a box on Windows can be
// given them as they are.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(BoxBesideWindowsHeader, FlagsAndAnswersAreWin32s) {
    const struct {
        unsigned ours;
        unsigned win32;
    } flags[] = {
        {platform::BoxOk, MB_OK},
        {platform::BoxYesNo, MB_YESNO},
        {platform::BoxIconError, MB_ICONERROR},
        {platform::BoxIconQuestion, MB_ICONQUESTION},
        {platform::BoxIconWarning, MB_ICONWARNING},
        {platform::BoxIconInformation, MB_ICONINFORMATION},
        {platform::BoxButtonMask, MB_TYPEMASK},
        {platform::BoxIconMask, MB_ICONMASK},
    };
    for (const auto& flag : flags)
        EXPECT_EQ(flag.ours, flag.win32);
    EXPECT_EQ(platform::AnswerOk, IDOK);
    EXPECT_EQ(platform::AnswerYes, IDYES);
    EXPECT_EQ(platform::AnswerNo, IDNO);
}

TEST(BoxBesideWindowsHeader, TheSeamAnswersWithoutAHandler) {
    const auto previous = platform::SetBoxHandler(nullptr);
    EXPECT_EQ(platform::ShowBox("a", "b", platform::BoxYesNo), IDNO);
    EXPECT_EQ(platform::ShowBox("a", "b", platform::BoxOk | platform::BoxIconError), IDOK);
    platform::SetBoxHandler(previous);
}

} // namespace
