// Sets the user's decimal separator for one test and puts the previous one back.
#pragma once

#include "platform/DecimalSeparator.h"

class SeparatorScope {
public:
    explicit SeparatorScope(char separator) : previous(platform::DecimalSeparator()) {
        platform::SetDecimalSeparator(separator);
    }
    ~SeparatorScope() { platform::SetDecimalSeparator(previous); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;

private:
    char previous;
};
