// The pictures of the main window: the desktop theme's icons where it has them, else small ones
// drawn here, so the program needs no image plugin and no files.
#pragma once

#include <QIcon>

namespace pictures {

QIcon AddNumber();
QIcon DeleteNumber();
QIcon SaveSettings();
QIcon Window();

} // namespace pictures
