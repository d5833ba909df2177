// Gives the keyboard focus back to the control that had it once a modal window has closed.
// A window manager usually does this; on an X server without one the focus stays nowhere, and
// the keys do nothing until the window is clicked.
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class FocusReturn {
public:
    // Notes the control that has the focus in the window of `owner` (or, without one, in the
    // window with the focus), before a modal window over it opens.
    explicit FocusReturn(QWidget* owner);
    // Activates that control's window again and focuses the control, if both are still there.
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> control;
    QPointer<QWidget> window;
};

} // namespace platform
