// The benchmarks' simulated port: a temporary port folder, the simulator published in it.
#include "BenchPort.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "link/PortMap.h"

namespace bench {

BenchPort::BenchPort(sim::LocatorSim::Trace trace) {
    char pattern[] = "/tmp/nuvar-bench-XXXXXX";
    // mkdtemp writes the name it picks over the X's, so the pattern is a local array. On failure
    // root stays empty and the destructor removes nothing.
    if (mkdtemp(pattern) == nullptr)
        return;
    root = pattern;
    const std::string folder = root + "/ports";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    PortMap::Instance().SetFolder(folder);
    PortMap::Instance().SetDetectionSource({});
    if (trace)
        simulator.SetTrace(std::move(trace));
    // The order matters: a folder error keeps the simulator from starting, and it is published
    // only once started.
    ready = !error && simulator.Start() && simulator.Publish(folder, 1);
}

BenchPort::~BenchPort() {
    // Stopped first, since it was published inside the tree removed below.
    simulator.Stop();
    if (!root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
}

} // namespace bench
