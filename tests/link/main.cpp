// Detection of the machine's own serial devices stays off for the whole run: its ttyS0 may be
// the console, and no test may reach a real port.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "link/PortMap.h"

int main(int argc, char** argv) {
    setenv("NUVAR_PORT_DETECTION", "off", 1);
    PortMap::Instance().SetDetectionSource({});
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
