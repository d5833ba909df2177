// The separator lives in one place so that conversions never consult the C library's global locale.
#include "platform/DecimalSeparator.h"

#include <atomic>
#include <clocale>

#if defined(_WIN32)
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace platform {
namespace {
std::atomic<char> separator{'.'};

char SystemSeparator() {
#if defined(_WIN32)
    char buffer[4] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 0 &&
        buffer[0] != '\0' && buffer[1] == '\0')
        return buffer[0];
    return '.';
#else
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    // A multi-byte separator cannot be an 8-bit text character; keep the point then.
    char result = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(user);
    return result;
#endif
}
} // namespace

char DecimalSeparator() {
    return separator.load(std::memory_order_relaxed);
}

void InitDecimalSeparatorFromSystem() {
    SetDecimalSeparator(SystemSeparator());
}

void SetDecimalSeparator(char value) {
    separator.store(value, std::memory_order_relaxed);
}

} // namespace platform
