// The progress dialog's bar as the manager sees it: steps that stay within the bar's range.
#pragma once

#include "IProgressBar.h"

class QProgressBar;

class CProgressBarAdapter : public IProgressBar {
public:
    explicit CProgressBarAdapter(QProgressBar* bar) : bar(bar) {}
    void StepBy(int amount) override;

private:
    QProgressBar* bar;
};
