// Windows-1250 texts of the core to and from QString, at the Qt boundary only.
#pragma once

#include <QString>
#include <string>

namespace platform {

QString FromCp1250(const std::string& text);
// Characters Windows-1250 cannot hold become '?'; `ok` tells whether any did.
std::string ToCp1250(const QString& text, bool* ok = nullptr);

} // namespace platform
