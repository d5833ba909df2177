// Runs TThread's main-thread queue on the Qt event loop: a queued call posted on every wake-up.
#pragma once

namespace platform {

// Call once on the UI thread after the QApplication exists.
void InstallQtSynchronize();

} // namespace platform
