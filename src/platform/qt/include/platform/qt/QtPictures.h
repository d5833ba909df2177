// A picture of the program's resources (or Qt's) that comes as one file per size.
#pragma once

#include <QIcon>
#include <QString>
#include <initializer_list>

namespace platform {

// `path` holds %1 where the file's name has its size, e.g. ":/pictures/cancel-%1.png".
QIcon PictureInSizes(const QString& path, std::initializer_list<int> sizes);

} // namespace platform
