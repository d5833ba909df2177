// While it lives, the system's requests to stop (SIGTERM, SIGINT, SIGHUP) end the program the way
// Exit does, with its normal exit code, also while an exchange or a box is up.
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    TerminationSignals();
    ~TerminationSignals() override;

    // True from the moment a stop request arrived: nothing new may start from then on.
    static bool Requested();

private:
    void Arrived();

    std::unique_ptr<QSocketNotifier> notifier;
};
