#include "SimPort.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "link/PortMap.h"

namespace {
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}
} // namespace

SimPort::SimPort(sim::DeviceSettings settings, int comNumber)
    : root("nuvar-test"), locks("nuvar-locks"), lockFolder("NUVAR_LOCK_DIR", locks.Path()),
      folder(root.Path() + "/nuvar-konfigurator/ports"), com(comNumber),
      previousFolder(PortMap::Instance().Folder()),
      previousConfigHome(Environment("XDG_CONFIG_HOME")), simulator(std::move(settings)) {
    std::filesystem::create_directories(folder);
    setenv("XDG_CONFIG_HOME", root.Path().c_str(), 1);
    PortMap::Instance().SetFolder(folder);
    PortMap::Instance().SetDetectionSource({});
    if (!simulator.Start() || !simulator.Publish(folder, com))
        throw std::runtime_error("cannot start the simulated locator");
}

SimPort::~SimPort() {
    simulator.Stop();
    PortMap::Instance().SetFolder(previousFolder);
    if (previousConfigHome)
        setenv("XDG_CONFIG_HOME", previousConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
