#include "platform/qt/FocusReturn.h"

#include <QApplication>

namespace platform {

// The window's own record of its focused control holds also while the window is not active, as
// between two modal windows, before the window system has activated it again.
FocusReturn::FocusReturn(QWidget* owner) {
    if (owner == nullptr)
        owner = QApplication::focusWidget();
    if (owner == nullptr)
        return;
    window = owner->window();
    control = window->focusWidget();
}

FocusReturn::~FocusReturn() {
    if (!window || !window->isVisible())
        return;
    // Another modal window still open above it keeps the focus; it gives it back when it goes.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window)
        return;
    window->activateWindow();
    if (control && control->window() == window && control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace platform
