// Under wine the registered ports are the registry's, which scripts/test-windows fills with the
// simulators' lines before any test; there is no folder to put links into. A link to a name
// that wine already registered is taken as made; anything else cannot be done here.
#include "PortFolder.h"

#include <algorithm>
#include <stdexcept>

#include "PortMap.h"

namespace {
[[noreturn]] void NotUnderWine(const std::string& what) {
    throw std::logic_error(what + ": a port folder has no meaning under wine");
}
} // namespace

PortFolder::PortFolder()
    : root("nuvar-ports"), locks(root.Path()), lockFolder("NUVAR_LOCK_DIR", locks) {}

PortFolder::~PortFolder() = default;

void PortFolder::Link(const std::string& name, const std::string&) const {
    NotUnderWine("Link " + name);
}

void PortFolder::Unlink(const std::string& name) const {
    NotUnderWine("Unlink " + name);
}

void PortFolder::Link(const std::string& name) {
    std::vector<PortEntry> ports;
    const bool read = PortMap::Instance().RegisteredPorts(ports);
    if (!read || std::none_of(ports.begin(), ports.end(),
                              [&](const PortEntry& port) { return port.name == name; }))
        throw std::runtime_error(name + " is not among the COM ports registered in wine");
}

const std::string& PortFolder::DevicePath() {
    NotUnderWine("DevicePath");
}

void PortFolder::MakeUnreadable() const {
    NotUnderWine("MakeUnreadable");
}
