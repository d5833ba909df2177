/*
 * Publishes the simulated locator only after the environment and the port map point at the test's
 * folder, and throws when it cannot start or publish.
 */
#include "SimPort.h"

#include <filesystem>
#include <stdexcept>

SimPort::SimPort(sim::DeviceSettings settings, int comNumber)
    : root("nuvar-test"), locks("nuvar-locks"), lockFolder("NUVAR_LOCK_DIR", locks.Path()),
      folder(root.Path() + "/nuvar-konfigurator/ports"), com(comNumber),
      simulator(std::move(settings)) {
    std::filesystem::create_directories(folder);
    configHome.emplace("XDG_CONFIG_HOME", root.Path());
    portMap.emplace(folder);
    if (!simulator.Start() || !simulator.Publish(folder, com))
        throw std::runtime_error("cannot start the simulated locator");
}

SimPort::~SimPort() {
    // Runs before the members go, so the simulator has stopped when its folder is removed.
    simulator.Stop();
}
