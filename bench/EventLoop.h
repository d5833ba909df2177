// Runs the UI thread's event loop for a while, so that the windows do their pending work.
#pragma once

#include <QEventLoop>
#include <QTimer>

namespace bench {

inline void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
