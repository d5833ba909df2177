// A simulated locator published as a COM port in a port-map folder of the test's own, with the
// detection of real serial devices turned off.
#pragma once

#include <optional>
#include <string>

#include "PortMapScope.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "sim/LocatorSim.h"

class SimPort {
public:
    explicit SimPort(sim::DeviceSettings settings = {}, int comNumber = 1);
    // Stops the simulator, removes the folder, and gives the port map its previous folder and
    // the environment its previous XDG_CONFIG_HOME and NUVAR_LOCK_DIR (the port's lock files go
    // into a folder of the test's own meanwhile); detection stays off.
    ~SimPort();
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    sim::LocatorSim& Sim() { return simulator; }
    const std::string& Folder() const { return folder; }
    std::string ComName() const { return "COM" + std::to_string(com); }

private:
    TemporaryFolder root;  // XDG_CONFIG_HOME during the test
    TemporaryFolder locks; // NUVAR_LOCK_DIR during the test
    ScopedEnvironment lockFolder;
    std::string folder;
    int com;
    // None under wine, where the pool's simulators are listed in the registry.
    std::optional<ScopedEnvironment> configHome;
    std::optional<PortMapScope> portMap;
    sim::LocatorSim simulator;
};
