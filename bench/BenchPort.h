// A simulated locator published as COM1 in a port folder of the benchmark's own, with the
// detection of real serial devices turned off.
#pragma once

#include <string>

#include "sim/LocatorSim.h"

namespace bench {

class BenchPort {
public:
    // `trace` is handed to the simulator before it starts; false from Ready() on any failure.
    explicit BenchPort(sim::LocatorSim::Trace trace = {});
    ~BenchPort();
    BenchPort(const BenchPort&) = delete;
    BenchPort& operator=(const BenchPort&) = delete;

    bool Ready() const { return ready; }
    sim::LocatorSim& Sim() { return simulator; }

private:
    std::string root;
    sim::LocatorSim simulator;
    bool ready = false;
};

} // namespace bench
