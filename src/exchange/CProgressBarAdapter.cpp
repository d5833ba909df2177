// Steps the dialog's bar, clamped to its range.
#include "CProgressBarAdapter.h"

#include <QEvent>
#include <QProgressBar>
#include <algorithm>

CProgressBarAdapter::CProgressBarAdapter(QProgressBar* bar) : bar(bar) {
    paint.setSingleShot(true);
    paint.setInterval(PaintDelayMs);
    connect(&paint, &QTimer::timeout, bar, [bar] { bar->repaint(); });
    bar->window()->installEventFilter(this);
}

// A visible step makes the bar's window paint at once, inside the worker's hand-over, and the
// command that follows waits for that paint. The value is set at once and the paint comes a
// moment later, while the worker waits on the line: until then the window keeps what it showed.
void CProgressBarAdapter::StepBy(int amount) {
    const long long next = static_cast<long long>(bar->value()) + amount;
    const int value = static_cast<int>(std::clamp<long long>(next, bar->minimum(), bar->maximum()));
    if (!paint.isActive())
        paint.start();
    bar->setValue(value);
}

// The window's own repaints wait with the step's; what the window system asks to be painted
// comes another way and is painted at once, new value included.
bool CProgressBarAdapter::eventFilter(QObject*, QEvent* event) {
    return event->type() == QEvent::UpdateRequest && paint.isActive();
}
