// The progress dialog's bar as the manager steps it: steps that stay within the bar's range.
#pragma once

#include "device/IProgressBar.h"

#include <QObject>
#include <QTimer>

class QProgressBar;

class CProgressBarAdapter : public QObject, public IProgressBar {
public:
    explicit CProgressBarAdapter(QProgressBar* bar);
    void StepBy(int amount) override;

    // Puts a step still waiting onto the bar at once.
    void Flush();

private:
    QProgressBar* bar;
    QTimer show;
    int value = 0; // the bar's value to be, while `show` runs
};
