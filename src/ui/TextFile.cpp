#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace text_file {

namespace {
QString Reason(const QSaveFile& file) {
    const QFileInfo folder(QFileInfo(file.fileName()).absolutePath());
    if (!folder.isDir())
        return QString::fromUtf8("Folder „%1” nie istnieje.")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable())
        return QString::fromUtf8("Brak uprawnień do zapisu w folderze „%1”.")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QString::fromUtf8("Brak miejsca na dysku.");
    default:
        return file.errorString();
    }
}
} // namespace

bool Save(const QString& path, const QByteArray& bytes, QString& why) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    why = Reason(file);
    file.cancelWriting();
    return false;
}

} // namespace text_file
