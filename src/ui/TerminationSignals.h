// While it lives, the system's requests to stop (SIGTERM, SIGINT) end the event loop, so the
// program leaves the way it leaves after Exit, and with its normal exit code.
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    TerminationSignals();
    ~TerminationSignals() override;

private:
    void Arrived();

    std::unique_ptr<QSocketNotifier> notifier;
};
