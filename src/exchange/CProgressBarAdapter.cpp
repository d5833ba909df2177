// Steps the dialog's bar, clamped to its range.
#include "exchange/CProgressBarAdapter.h"

#include "platform/qt/QtSynchronize.h"

#include <QProgressBar>
#include <algorithm>

CProgressBarAdapter::CProgressBarAdapter(QProgressBar* bar) : bar(bar) {
    show.setSingleShot(true);
    show.setInterval(platform::ShownAfterHandOverMs);
    connect(&show, &QTimer::timeout, this, [this] { this->bar->setValue(value); });
}

// A step comes in the worker's hand-over, and the worker's next command waits for it. A shown
// bar repaints at once when its value changes (its style's geometry, its text, its paint), so the
// step is kept and reaches the bar a moment later, while the worker waits on the line.
void CProgressBarAdapter::StepBy(int amount) {
    const long long next = static_cast<long long>(show.isActive() ? value : bar->value()) + amount;
    value = static_cast<int>(std::clamp<long long>(next, bar->minimum(), bar->maximum()));
    if (!show.isActive())
        show.start();
}

void CProgressBarAdapter::Flush() {
    if (show.isActive()) {
        show.stop();
        bar->setValue(value);
    }
}
