/*
 * Builds one icon from several files: size 16 turns "cancel-%1.png" into "cancel-16.png".
 */
#include "platform/qt/QtPictures.h"

namespace platform {

QIcon PictureInSizes(const QString& path, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addFile(path.arg(size), QSize(size, size));
    return icon;
}

} // namespace platform
