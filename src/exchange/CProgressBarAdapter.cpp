// Steps the dialog's bar, clamped to its range.
#include "CProgressBarAdapter.h"

#include <QProgressBar>
#include <algorithm>

void CProgressBarAdapter::StepBy(int amount) {
    const long long next = static_cast<long long>(bar->value()) + amount;
    const int value = static_cast<int>(std::clamp<long long>(next, bar->minimum(), bar->maximum()));
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    // A visible change makes the bar repaint itself at once, and the worker would wait for a
    // whole paint of its window; with updates held back it is painted by the next pass of the
    // event loop instead, right after the hand-over.
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}
