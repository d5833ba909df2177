// The progress dialog's bar as the manager steps it: steps that stay within the bar's range.
#pragma once

#include "IProgressBar.h"

#include <QObject>
#include <QTimer>

class QEvent;
class QProgressBar;

class CProgressBarAdapter : public QObject, public IProgressBar {
public:
    explicit CProgressBarAdapter(QProgressBar* bar);
    void StepBy(int amount) override;

    // How long after a step its window is painted.
    static constexpr int PaintDelayMs = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QProgressBar* bar;
    QTimer paint;
};
