// Under wine the simulated locator is one of nuvar-sim-pool's on the Linux side, on a COM port
// that the pool lends; the registry lists the pool's ports, so there is no folder to publish in.
#include "SimPort.h"

#include <stdexcept>

SimPort::SimPort(sim::DeviceSettings settings, int)
    : root("nuvar-test"), locks("nuvar-locks"), lockFolder("NUVAR_LOCK_DIR", locks.Path()), com(0),
      simulator(std::move(settings)) {
    if (!simulator.Start())
        throw std::runtime_error("no simulated locator from the pool: run the Windows tests with "
                                 "scripts/test-windows, which starts nuvar-sim-pool");
    com = std::stoi(simulator.SlavePath().substr(3));
}

SimPort::~SimPort() = default;
