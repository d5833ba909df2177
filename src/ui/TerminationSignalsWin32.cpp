// Windows ends a windowed program through its window messages, which Qt already turns into a
// close of the main window; there is nothing to catch here.
#include "TerminationSignals.h"

#include <QSocketNotifier>

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;

bool TerminationSignals::Requested() {
    return false;
}

void TerminationSignals::Arrived() {}
