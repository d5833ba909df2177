// Loaded into any Qt program through QT_QPA_GENERIC_PLUGINS=shownreport (with this folder's
// plugins on QT_PLUGIN_PATH): prints "shown" on standard output once the program's first window
// has been exposed and painted, so a start-up benchmark can time the program as it is.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMetaObject>
#include <QWindow>
#include <cstdio>

namespace {

class ExposeWatch : public QObject {
public:
    ExposeWatch() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (!reported && window != nullptr && event->type() == QEvent::Expose &&
            window->isExposed()) {
            reported = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so it runs after the expose event has painted the window.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("shown\n", stdout);
                    std::fflush(stdout);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool reported = false;
};

} // namespace

class ShownReportPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ShownReportPlugin.json")

public:
    QObject* create(const QString& name, const QString&) override {
        if (name.compare(QLatin1String("shownreport"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // The application deletes the plugins' objects when it goes.
        return new ExposeWatch;
    }
};

#include "ShownReportPlugin.moc"
