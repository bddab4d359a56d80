// nymctl ports, probe and version: the COM numbers, the bus token on them,
// and the versions of the tool and the engine.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "engine/version.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

class NymctlPorts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(net.Started());
        ASSERT_TRUE(silent.ok());
        nymctl.MapPort(1, net.DevicePath());
    }

    TempDir dir;
    SimHarness net{"stereo"};
    Pty silent;
    Nymctl nymctl{dir.Path()};
};

TEST_F(NymctlPorts, PortsListsEachMappedComNumberWithItsDevice) {
    nymctl.MapPort(3, dir.File("unplugged"));
    const Outcome o = nymctl.Run({"ports"});
    EXPECT_EQ(o.code, 0) << o.err;
    // The count is the highest COM number that opens.
    EXPECT_EQ(o.out, "port count: 1\nCOM1  " + net.DevicePath() + "\nCOM3  " + dir.File("unplugged") + "  (missing)\n");
}

TEST_F(NymctlPorts, ProbeTellsWhereTheBusTokenIsSeen) {
    nymctl.MapPort(2, silent.DevicePath());
    const Outcome one = nymctl.Run({"probe", "1"});
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.out, "COM1: bus token seen\n");

    const Outcome all = nymctl.Run({"probe"});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out, "COM1: bus token seen\nCOM2: no bus token\n");

    const Outcome none = nymctl.Run({"probe", "2"});
    EXPECT_EQ(none.code, 4);
    EXPECT_EQ(none.err, "nymctl: no speakers found on COM2 (" + silent.DevicePath() + "): no bus token within 2 s\n");
}

TEST_F(NymctlPorts, VersionNamesToolAndEngine) {
    // Both come from the project version: 1.67.0 gives "engine 1.67".
    int major = -1;
    int minor = -1;
    ASSERT_EQ(std::sscanf(NYM_CONTROL_VERSION, "%d.%d.", &major, &minor), 2) << NYM_CONTROL_VERSION;
    char engine[32];
    std::snprintf(engine, sizeof engine, "engine %d.%02d\n", major, minor);
    // The verb, and --version as programs are asked for theirs.
    for (const char* asked : {"version", "--version"}) {
        const Outcome o = nymctl.Run({asked});
        EXPECT_EQ(o.code, 0) << asked;
        EXPECT_EQ(o.out, std::string("nymctl ") + NYM_CONTROL_VERSION + "\n" + engine) << asked;
    }
}

}  // namespace
}  // namespace nym::test
