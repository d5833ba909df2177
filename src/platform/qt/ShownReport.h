// Lets a start-up benchmark see when the first window is on the screen: with NUVAR_REPORT_SHOWN=1
// in the environment, the line "shown" goes to standard output once the window has been exposed
// and painted. Without it nothing happens.
#pragma once

class QWidget;

namespace platform {

// Call right after `window` has been shown.
void ReportShownWhenAsked(QWidget& window);

} // namespace platform
