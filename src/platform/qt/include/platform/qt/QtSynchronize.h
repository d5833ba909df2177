// Runs TThread's main-thread queue on the Qt event loop: a queued call posted on every wake-up.
#pragma once

namespace platform {

// Call once on the UI thread after the QApplication exists.
void InstallQtSynchronize();

// A worker waits for its hand-over and writes its next command right after it. What a hand-over
// changes on the screen (a log line onto the page, a step onto the bar) is done this long after
// it, while the worker waits on the line, not inside it.
constexpr int ShownAfterHandOverMs = 1;

} // namespace platform
