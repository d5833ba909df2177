// A port-map folder of the test's own, pointing at a pseudo-terminal.
#include "PortFolder.h"

#include "PortMap.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

// Opens a pseudo-terminal and points the shared PortMap at a folder where Link can offer its slave
// side under a port name. The previous folder is remembered before the switch, and the destructor
// puts it back.
PortFolder::PortFolder()
    : root("nuvar-dialogs"), folder(root.Path() + "/ports"),
      previousFolder(PortMap::Instance().Folder()) {
    std::filesystem::create_directories(folder);
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master))
        throw std::runtime_error("cannot open a pseudo-terminal");
    // ptsname returns a buffer that a later call may overwrite, so the path is copied.
    slavePath = ptsname(master);
    PortMap::Instance().SetFolder(folder);
    PortMap::Instance().SetDetectionSource({});
}

PortFolder::~PortFolder() {
    PortMap::Instance().SetFolder(previousFolder);
    PortMap::Instance().SetDetectionSource({});
    if (master >= 0)
        close(master);
}

void PortFolder::Link(const std::string& name) {
    std::filesystem::create_symlink(slavePath, folder + "/" + name);
}

void PortFolder::Unlink(const std::string& name) {
    std::filesystem::remove(folder + "/" + name);
}

void PortFolder::MakeUnreadable() {
    // The folder has to go first, because a file cannot be created under a directory's name.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder\n";
}
