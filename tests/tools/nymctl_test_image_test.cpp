// nymctl test-image: the file it writes, byte for byte, what it refuses, and
// that nym-sim's speakers take the image.
#include <time.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

TEST(NymctlTestImage, WritesAHeaderForTodayAndACountingImage) {
    TempDir dir;
    Nymctl nymctl(dir.Path());
    const time_t now = time(nullptr);
    tm today{};
    localtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    const Outcome o = nymctl.Run({"test-image", "oval10", dir.File("oval10.syx")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, dir.File("oval10.syx") + ": Oval10 V1.06 " + std::to_string(year) + "/" +
                         std::to_string(today.tm_mon + 1) + "/" + std::to_string(today.tm_mday) +
                         ", 1031 bytes (a test image, not firmware)\n");
    std::string expected{20, 1, 6, static_cast<char>(year >> 8), static_cast<char>(year & 0xFF),
                         static_cast<char>(today.tm_mon + 1), static_cast<char>(today.tm_mday)};
    for (int i = 0; i < 1024; ++i) expected += static_cast<char>(i & 0xFF);
    EXPECT_EQ(dir.Read("oval10.syx"), expected);
    EXPECT_EQ(nymctl.Run({"test-image", "Boot", dir.File("boot.syx")}).code, 0);
    EXPECT_EQ(dir.Read("boot.syx").substr(0, 3), std::string("\x01\x01\x06", 3));

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{"test-image", "20", dir.File("oval10.syx")}, 2,
         "nymctl: cannot create " + dir.File("oval10.syx") + ": File exists\n"},
        {{"test-image", "Appl", dir.File("a.syx")}, 1,
         "nymctl: 'Appl' is no image type: a model name as list shows it, Fpga, Boot, Test, or 0 to 63\n"},
        {{"test-image", "64", dir.File("a.syx")}, 1,
         "nymctl: '64' is no image type: a model name as list shows it, Fpga, Boot, Test, or 0 to 63\n"},
        {{"test-image", "Oval10"}, 1, "nymctl: usage: nymctl test-image MODEL FILE.syx\n"},
        {{"test-image", "Oval10", dir.File("no-folder/a.syx")}, 2,
         "nymctl: cannot create " + dir.File("no-folder/a.syx") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const Outcome refused = nymctl.Run(c.args);
        EXPECT_EQ(refused.code, c.code) << c.err;
        EXPECT_EQ(refused.err, c.err);
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(dir.Read("oval10.syx"), expected) << "an existing file is left alone";
}

TEST(NymctlTestImage, TheSimulatedSpeakersOfItsModelTakeIt) {
    TempDir dir;
    SimHarness net{"5.1"};
    ASSERT_TRUE(net.Started());
    Nymctl nymctl(dir.Path());
    nymctl.MapPort(1, net.DevicePath());
    ASSERT_EQ(nymctl.Run({"test-image", "Oval10", dir.File("oval10.syx")}).code, 0);
    const Outcome o = nymctl.Run({"upload", dir.File("oval10.syx"), "--loader", "--broadcast", "--latency", "10"});
    EXPECT_EQ(o.code, 0) << o.err;
    for (int device = 0; device < 6; ++device) {
        const auto s = net.Sim().SpeakerAt(device);
        // Devices 0 to 2 are Oval10s; the sub and the surrounds keep theirs.
        EXPECT_EQ(s->firmware.appl, (device < 3 ? sim::Version{1, 6} : sim::Version{1, 5})) << device;
        EXPECT_EQ(s->mode, sim::RunMode::kNormal) << device;
    }
}

}  // namespace
}  // namespace nym::test
