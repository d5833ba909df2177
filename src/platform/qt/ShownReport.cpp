// The "window shown" report for start-up measurements.
#include "ShownReport.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

class ExposeWatch : public QObject {
public:
    // The window is the parent, so a watch that never sees an exposure is deleted with it.
    explicit ExposeWatch(QWindow* window) : QObject(window), window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An expose event also arrives when a window stops being exposed, hence the isExposed
        // test.
        if (watched == window && event->type() == QEvent::Expose && window->isExposed()) {
            // Removed at the first exposure, so later ones cannot queue a second line.
            window->removeEventFilter(this);
            // Queued, so it runs after the expose event has painted the window.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::fputs("shown\n", stdout);
                    // Output to a pipe is buffered; without the flush the reader would get the
                    // line late.
                    std::fflush(stdout);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWindow* window;
};

} // namespace

void ReportShownWhenAsked(QWidget& window) {
    const char* asked = std::getenv("NUVAR_REPORT_SHOWN");
    if (asked == nullptr || std::strcmp(asked, "1") != 0)
        return;
    // A widget without a native window has no handle, and then nothing is reported.
    if (QWindow* handle = window.windowHandle())
        new ExposeWatch(handle);
}

} // namespace platform
