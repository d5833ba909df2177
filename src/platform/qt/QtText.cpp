// Windows-1250 texts of the core to and from QString, one byte to one UTF-16 unit.
#include "platform/qt/QtText.h"

#include "platform/Cp1250.h"

namespace platform {

QString FromCp1250(const std::string& text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char c : text) {
        result.append(QChar(Cp1250ToUnicode(static_cast<unsigned char>(c))));
    }
    return result;
}

std::string ToCp1250(const QString& text, bool* ok) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    bool allHeld = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        unsigned char byte = 0;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // one character outside the BMP becomes one '?'
        } else if (UnicodeToCp1250(c.unicode(), byte)) {
            result.push_back(static_cast<char>(byte));
            continue;
        }
        result.push_back('?');
        allHeld = false;
    }
    if (ok) {
        *ok = allHeld;
    }
    return result;
}

} // namespace platform
