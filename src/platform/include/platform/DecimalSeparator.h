// The user's decimal separator, read once from the system locale at start-up.
#pragma once

namespace platform {

// The separator in force: ',' in a Polish locale, '.' in an English one.
char DecimalSeparator();

// Reads the separator of the system's numeric locale; the program calls it once at start-up.
void InitDecimalSeparatorFromSystem();

// Lets a test choose the separator.
void SetDecimalSeparator(char separator);

} // namespace platform
