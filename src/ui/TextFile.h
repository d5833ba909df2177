// Saving a file the program writes: all of it or nothing, through a temporary file that takes
// the name only once it is complete.
#pragma once

#include <QByteArray>
#include <QString>

namespace text_file {

// The line end of text files for the platform's own editors.
#ifdef Q_OS_WIN
inline constexpr const char* LineEnd = "\r\n";
#else
inline constexpr const char* LineEnd = "\n";
#endif

// Writes `bytes` as the file at `path`; on failure `why` says in a sentence what went wrong and
// any earlier file of that name is left as it was.
bool Save(const QString& path, const QByteArray& bytes, QString& why);

} // namespace text_file
