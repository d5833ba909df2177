/*
 * Stands in for the program's message box while the object lives. The installed handler passes
 * each box to Show, which records it and takes the next scripted answer in the order of the Expect
 * calls.
 */
#include "MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include "Cp1250Utf8.h"

MessageBoxRecorder::MessageBoxRecorder() {
    previous = platform::SetBoxHandler([this](const std::string& text, const std::string& title,
                                              unsigned flags) { return Show(text, title, flags); });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    platform::SetBoxHandler(std::move(previous));
    EXPECT_EQ(nextExpected, expected.size()) << "expected message boxes that were never shown";
}

void MessageBoxRecorder::Expect(int answer, OnShow onShow) {
    expected.push_back({answer, std::move(onShow)});
}

int MessageBoxRecorder::Show(const std::string& text, const std::string& title, unsigned flags) {
    RecordedBox box{Cp1250ToUtf8(text), Cp1250ToUtf8(title), flags};
    boxes.push_back(box);
    if (nextExpected < expected.size()) {
        // Advanced before onShow runs, so a box opened from inside it takes the following
        // expectation.
        Expectation& next = expected[nextExpected++];
        if (next.onShow)
            next.onShow(box);
        return next.answer;
    }
    if (!allowAny)
        ADD_FAILURE() << "unexpected message box \"" << box.title << "\": " << box.text;
    // An unexpected box still needs an answer for the program to go on: No to a yes/no question,
    // otherwise OK.
    return allowAny
               ? anyAnswer
               : ((flags & platform::BoxButtonMask) == platform::BoxYesNo ? platform::AnswerNo
                                                                          : platform::AnswerOk);
}
