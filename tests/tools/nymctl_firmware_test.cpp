// nymctl's firmware verbs: file descriptions from real files, and versions
// and uploads against nym-sim with speakers that take the image, fail it or
// are stopped by Ctrl-C.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

// A firmware file: type, version, date, then payload bytes.
std::string Firmware(uint8_t type, uint8_t major, uint8_t minor, int year, std::size_t payload) {
    std::string bytes{static_cast<char>(type), static_cast<char>(major), static_cast<char>(minor),
                      static_cast<char>(year >> 8), static_cast<char>(year & 0xFF), 11, 4};
    for (std::size_t i = 0; i < payload; ++i) bytes += static_cast<char>(i * 7);
    return bytes;
}

TEST(NymctlFileInfo, DescribesGoodFilesAndRefusesTheOthers) {
    TempDir dir;
    Nymctl nymctl(dir.Path());
    dir.Write("nym15.syx", Firmware(3, 1, 5, 2013, 140));
    dir.Write("short.syx", std::string(5, '\x03'));
    dir.Write("header.syx", Firmware(3, 1, 5, 2013, 0));
    dir.Write("old.syx", Firmware(3, 1, 5, 1899, 10));
    // One byte more than the upload header's 21-bit length can announce.
    dir.Write("huge.syx", Firmware(3, 1, 5, 2013, 0));
    ASSERT_EQ(0, ::truncate(dir.File("huge.syx").c_str(), 7 + (1 << 21)));
    // One byte more than the logic device's region: the speakers would refuse it.
    dir.Write("fpga.syx", Firmware(0, 2, 1, 2013, 4097));
    dir.Write("empty.syx", "");
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.syx").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(dir.File("folder.syx").c_str(), 0700));
    const std::string notRegular = "not a regular file that can be read (ERROR while obtaining fileinfo (invalid file))\n";
    struct Case {
        const char* file;
        int code;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"nym15.syx", 0, "Nym15 V1.05 2013/11/4, 147 bytes, 3 blocks\n", ""},
        {"none.syx", 2, "", "nymctl: cannot open " + dir.File("none.syx") + ": No such file or directory\n"},
        {"short.syx", 7, "",
         "nymctl: " + dir.File("short.syx") +
             ": shorter than the 7-byte header of a .syx file (ERROR while obtaining fileinfo (read))\n"},
        {"huge.syx", 7, "",
         "nymctl: " + dir.File("huge.syx") +
             ": its image of 2097152 bytes is larger than the 90112 bytes a Nym15 image may have "
             "(ERROR while obtaining fileinfo (fileLength))\n"},
        {"fpga.syx", 7, "",
         "nymctl: " + dir.File("fpga.syx") +
             ": its image of 4097 bytes is larger than the 4096 bytes a Fpga image may have "
             "(ERROR while obtaining fileinfo (fileLength))\n"},
        {"empty.syx", 7, "",
         "nymctl: " + dir.File("empty.syx") + ": empty (ERROR while obtaining fileinfo (fileLength))\n"},
        {"fifo.syx", 7, "", "nymctl: " + dir.File("fifo.syx") + ": " + notRegular},
        {"folder.syx", 7, "", "nymctl: " + dir.File("folder.syx") + ": " + notRegular},
        {"/dev/zero", 7, "", "nymctl: /dev/zero: " + notRegular},
        {"header.syx", 7, "", "nymctl: " + dir.File("header.syx") + ": no image after the header\n"},
        {"old.syx", 7, "",
         "nymctl: " + dir.File("old.syx") + ": implausible date in \"Nym15 V1.05 1899/11/4\"\n"},
    };
    for (const Case& c : cases) {
        const std::string path = c.file[0] == '/' ? c.file : dir.File(c.file);
        const Outcome o = nymctl.Run({"fileinfo", path}, 10s);
        EXPECT_EQ(o.code, c.code) << c.file;
        EXPECT_EQ(o.out, c.out) << c.file;
        EXPECT_EQ(o.err, c.err) << c.file;
    }
}

class NymctlFirmware : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(net.Started());
        nymctl.MapPort(1, net.DevicePath());
        dir.Write("nym15.syx", Firmware(3, 1, 7, 2014, 140));  // three blocks
        image = dir.File("nym15.syx");
    }

    TempDir dir;
    SimHarness net{"stereo"};  // two Nym15, firmware 1.05
    Nymctl nymctl{dir.Path()};
    std::string image;
};

TEST_F(NymctlFirmware, VersionsOfTheMasterLeaveTheNetworkAtWork) {
    const Outcome o = nymctl.Run({"versions"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "serial 1300101\nmodel  Nym15\nrole   L Front\nAppl   1.05\nTest   1.00\nBoot   1.02\nFpga   2.01\n");
    // The network is back at work afterwards.
    for (int device : {0, 1}) EXPECT_EQ(net.Sim().SpeakerAt(device)->mode, sim::RunMode::kNormal) << device;
    EXPECT_EQ(nymctl.Run({"list"}).code, 0);
}

TEST_F(NymctlFirmware, UploadToEverySpeakerSucceeds) {
    const Outcome o = nymctl.Run({"upload", image, "--loader", "--broadcast", "--latency", "10"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "uploading " + image +
                         " (Nym15 V1.07 2014/11/4) on COM1: 3 blocks\n"
                         "1/3 blocks (33%)\n2/3 blocks (66%)\n3/3 blocks (100%)\n"
                         "speaker #1300101 updated successfully\n"
                         "speaker #1300102 updated successfully\n");
    EXPECT_EQ(o.err, "");
    for (int device : {0, 1}) {
        const auto s = net.Sim().SpeakerAt(device);
        EXPECT_EQ(s->firmware.appl, (sim::Version{1, 7})) << device;
        EXPECT_EQ(s->mode, sim::RunMode::kNormal) << device;  // sent back to work after the image
    }
}

TEST_F(NymctlFirmware, AFailingSpeakerStopsTheUploadAndTheExitCodeSaysSo) {
    net.Sim().Change([](sim::Network& n) {
        n.speakers[1].uploadFault = sim::UploadFault::kChecksumAtBlock;
        n.speakers[1].faultBlock = 1;
    });
    const Outcome o = nymctl.Run({"upload", image, "--loader", "--broadcast", "--latency", "10"});
    EXPECT_EQ(o.code, 6);
    EXPECT_EQ(o.out, "uploading " + image +
                         " (Nym15 V1.07 2014/11/4) on COM1: 3 blocks\n"
                         "1/3 blocks (33%)\n2/3 blocks (66%)\n"
                         "speaker #1300101 not loaded: block missing\n"
                         "speaker #1300102 not loaded: checksum error\n");
    EXPECT_EQ(o.err, "nymctl: not every speaker was updated: the upload ended after 2 of 3 blocks\n");
    EXPECT_EQ(net.Sim().SpeakerAt(0)->firmware.appl, (sim::Version{1, 5}));
    EXPECT_EQ(net.Sim().SpeakerAt(0)->mode, sim::RunMode::kLoader);  // left ready for a retry
}

TEST_F(NymctlFirmware, CtrlCStopsTheUploadAfterTheCurrentBlock) {
    dir.Write("long.syx", Firmware(3, 1, 7, 2014, 660));  // ten blocks: a progress line each
    auto upload = nymctl.Start({"upload", dir.File("long.syx"), "--loader", "--broadcast", "--latency", "300"});
    ASSERT_TRUE(upload);
    ASSERT_TRUE(upload->WaitForOutput("1/10 blocks (10%)\n", 15s)) << upload->Out();
    upload->Signal(SIGINT);
    const Outcome o = upload->Finish(20s);
    EXPECT_EQ(o.code, 6);
    EXPECT_NE(o.out.find("speaker #1300101 not loaded: block missing\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("updated successfully"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("3/10 blocks"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.rfind("nymctl: upload stopped after ", 0), 0u) << o.err;
    EXPECT_EQ(net.Sim().SpeakerAt(0)->firmware.appl, (sim::Version{1, 5}));
}

TEST_F(NymctlFirmware, SpeakersNotInLoaderModeDoNotRegister) {
    const Outcome o = nymctl.Run({"upload", image, "--latency", "10"});
    EXPECT_EQ(o.code, 4);
    EXPECT_EQ(o.err, "nymctl: no speakers answered on COM1 (" + net.DevicePath() +
                         "): no speaker registered for the upload (speakers running normally ignore it: add --loader "
                         "--broadcast to switch them to loader mode first)\n");
}

TEST_F(NymctlFirmware, AVanishedNetworkEndsTheUploadWithoutClaimingSuccess) {
    dir.Write("long.syx", Firmware(3, 1, 7, 2014, 660));  // ten blocks
    auto upload = nymctl.Start({"upload", dir.File("long.syx"), "--loader", "--broadcast", "--latency", "300"});
    ASSERT_TRUE(upload);
    ASSERT_TRUE(upload->WaitForOutput("2/10 blocks (20%)\n", 15s)) << upload->Out();
    net.Sim().Vanish();
    const Outcome o = upload->Finish(30s);
    EXPECT_EQ(o.code, 6);
    EXPECT_EQ(o.out.find("10/10 blocks"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("updated successfully"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("speaker #1300101 not loaded: block missing\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("speaker #1300102 not loaded: block missing\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.err.rfind("nymctl: upload ended after ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(" of 10 blocks: the adapter on COM1 is gone\n"), std::string::npos) << o.err;
}

TEST_F(NymctlFirmware, AFileTheUploadWouldRefuseLeavesTheSpeakersAtWork) {
    dir.Write("huge.syx", Firmware(3, 1, 5, 2013, 0));
    ASSERT_EQ(0, ::truncate(dir.File("huge.syx").c_str(), 7 + (1 << 21)));
    const Outcome o = nymctl.Run({"upload", dir.File("huge.syx"), "--loader", "--broadcast"});
    EXPECT_EQ(o.code, 7) << o.err;
    EXPECT_EQ(net.Sim().Stats().framesIn, 0u);
    for (int device : {0, 1}) EXPECT_EQ(net.Sim().SpeakerAt(device)->mode, sim::RunMode::kNormal) << device;
    EXPECT_EQ(nymctl.Run({"list"}).code, 0);
}

TEST_F(NymctlFirmware, RunModeNormalBringsSpeakersBackFromLoaderAndTestMode) {
    net.Sim().Change([](sim::Network& n) {
        n.speakers[0].mode = sim::RunMode::kLoader;
        n.speakers[1].mode = sim::RunMode::kTest;
    });
    const Outcome stranded = nymctl.Run({"list"});
    EXPECT_EQ(stranded.code, 4);
    EXPECT_NE(stranded.err.find("'nymctl runmode normal'"), std::string::npos) << stranded.err;
    net.Sim().ClearReceived();
    const Outcome o = nymctl.Run({"runmode", "normal"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "normal mode sent to every speaker on COM1\nbus token seen: the network runs\n");
    // Through loader mode (where the version request is answered) to normal
    // mode, each to every speaker.
    EXPECT_EQ(ReceivedFrames(net.Sim(), 'd'),
              (std::vector<Bytes>{{0xF0, 0x7F, 0x64, 0x01, 0x70, 0xF7}, {0xF0, 0x7F, 0x64, 0x03, 0x6E, 0xF7}}));
    for (int device : {0, 1}) EXPECT_EQ(net.Sim().SpeakerAt(device)->mode, sim::RunMode::kNormal) << device;
    EXPECT_EQ(nymctl.Run({"list"}).code, 0);
    EXPECT_EQ(nymctl.Run({"runmode", "loader"}).code, 1);
    const Outcome missing = nymctl.Run({"runmode", "normal", "--port", "2"});
    EXPECT_EQ(missing.code, 2) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(NymctlFirmware, BootImagesNeedTheBootModeConfirmation) {
    dir.Write("boot.syx", Firmware(1, 1, 2, 2014, 10));
    const Outcome o = nymctl.Run({"upload", dir.File("boot.syx")});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "nymctl: " + dir.File("boot.syx") +
                         " is a Boot image: switch the speaker on in boot mode (hold Exit and Arrow Up), take it off "
                         "the network, then repeat with --boot\n");
    EXPECT_EQ(net.Sim().Stats().framesIn, 0u);
}

}  // namespace
}  // namespace nym::test
