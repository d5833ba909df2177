// Qt's own texts (standard buttons, context menus) in Polish, whatever the system's language.
#pragma once

namespace platform {

// Call once after the QApplication exists. The locale stays the system's, so numbers keep the
// user's decimal separator. False when Qt's Polish translation is not installed.
bool InstallQtPolishTexts();

} // namespace platform
