// Wine's ntdll exports its version; the one of Windows does not.
#include "UnderWine.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
