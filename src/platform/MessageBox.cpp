// The message box seam; the handler is installed by the Qt side or by a test.
#include "MessageBox.h"

#include <mutex>

namespace platform {
namespace {
std::mutex handlerMutex;
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

int MessageBox(const std::string& text, const std::string& title, unsigned flags) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = Handler();
    }
    if (handler)
        return handler(text, title, flags);
    return (flags & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(handlerMutex);
    std::swap(Handler(), handler);
    return handler;
}

} // namespace platform
