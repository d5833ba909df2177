// A simulated locator published as a COM port in a port-map folder of the test's own, with the
// detection of real serial devices turned off.
#pragma once

#include <string>

#include "LocatorSim.h"

class SimPort {
public:
    explicit SimPort(sim::DeviceSettings settings = {}, int comNumber = 1);
    ~SimPort(); // stops the simulator, removes the folder, restores the port map

    sim::LocatorSim& Sim() { return simulator; }
    const std::string& Folder() const { return folder; }
    std::string ComName() const { return "COM" + std::to_string(com); }

private:
    std::string root; // temporary folder, XDG_CONFIG_HOME during the test
    std::string folder;
    int com;
    sim::LocatorSim simulator;
};
