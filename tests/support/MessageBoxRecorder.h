// Takes the program's message boxes in tests: records each one, answers as scripted, and fails
// the test on a box nobody expected.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"

struct RecordedBox {
    std::string text;  // UTF-8, converted from the Windows-1250 bytes shown
    std::string title; // UTF-8
    unsigned flags;
};

class MessageBoxRecorder {
public:
    using OnShow = std::function<void(const RecordedBox&)>;

    MessageBoxRecorder();  // installs itself as the message box
    ~MessageBoxRecorder(); // puts the previous one back; fails the test on unused expectations

    // The next box is expected; it gets `answer`, and `onShow` runs while it is "open".
    void Expect(int answer = platform::AnswerOk, OnShow onShow = {});
    // Any further box is answered with `answer` without failing the test.
    void AllowAny(int answer = platform::AnswerOk) { allowAny = true, anyAnswer = answer; }

    const std::vector<RecordedBox>& Boxes() const { return boxes; }
    void Clear() { boxes.clear(); }

private:
    int Show(const std::string& text, const std::string& title, unsigned flags);

    struct Expectation {
        int answer;
        OnShow onShow;
    };
    std::vector<Expectation> expected;
    size_t nextExpected = 0;
    std::vector<RecordedBox> boxes;
    bool allowAny = false;
    int anyAnswer = platform::AnswerOk;
    platform::BoxHandler previous;
};
