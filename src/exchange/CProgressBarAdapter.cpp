// Steps the dialog's bar, clamped to its range.
#include "CProgressBarAdapter.h"

#include <QProgressBar>
#include <algorithm>

void CProgressBarAdapter::StepBy(int amount) {
    const long long next = static_cast<long long>(bar->value()) + amount;
    const int value = static_cast<int>(std::clamp<long long>(next, bar->minimum(), bar->maximum()));
    bar->setValue(value);
}
