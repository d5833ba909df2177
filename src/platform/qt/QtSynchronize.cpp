// Wakes the UI thread for TThread's hand-over queue: each wake-up posts one queued call to the
// application object, which runs the queue from the event loop.
#include "platform/qt/QtSynchronize.h"

#include "platform/TThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <thread>

namespace platform {
namespace {

void RunSynchronizeQueue() {
    TThread::CheckSynchronize();
}

// Called on the worker; the posted call runs on the thread that owns `app`.
void PostSynchronizeEvent(QCoreApplication* app) {
    QMetaObject::invokeMethod(app, &RunSynchronizeQueue, Qt::QueuedConnection);
}

} // namespace

void InstallQtSynchronize() {
    QCoreApplication* app = QCoreApplication::instance();
    TThread::SetMainThread(std::this_thread::get_id());
    if (!app) {
        TThread::SetWakeHook({});
        return;
    }
    TThread::SetWakeHook([app] { PostSynchronizeEvent(app); });
    // A hook must not outlive the object it posts to.
    static QCoreApplication* watched = nullptr;
    if (watched != app) {
        watched = app;
        QObject::connect(app, &QObject::destroyed, [] {
            watched = nullptr;
            TThread::SetWakeHook({});
        });
    }
}

} // namespace platform
