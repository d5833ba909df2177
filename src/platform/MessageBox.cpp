// The message box seam; the handler is installed by the Qt side or by a test.
#include "platform/MessageBox.h"

#include <mutex>

namespace platform {
namespace {
std::mutex handlerMutex;
BoxHandler& Handler() {
    static BoxHandler handler;
    return handler;
}
} // namespace

int ShowBox(const std::string& text, const std::string& title, unsigned flags) {
    BoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = Handler();
    }
    if (handler)
        return handler(text, title, flags);
    return (flags & BoxButtonMask) == BoxYesNo ? AnswerNo : AnswerOk;
}

BoxHandler SetBoxHandler(BoxHandler handler) {
    std::lock_guard lock(handlerMutex);
    std::swap(Handler(), handler);
    return handler;
}

} // namespace platform
