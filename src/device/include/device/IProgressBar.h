// The bar of the open progress dialog, range 0 to 100. Called on the UI thread only.
#pragma once

class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void StepBy(int amount) = 0; // keeps the position within its range
};
