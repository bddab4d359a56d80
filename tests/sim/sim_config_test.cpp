// Network descriptions: the example in the repository, the built-in
// networks, and malformed files, which must name the line and key at fault
// and leave the caller's network untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "sim/builtin.h"
#include "sim/config.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

// From the source folder the build names: __FILE__ may be relative (a
// compiler cache rewrites it), which would tie the test to its working folder.
std::string RepoFile(const std::string& relative) { return std::string(NYM_SOURCE_DIR) + "/" + relative; }

std::string Speaker(int device, int serial, const std::string& extra = "") {
    return "[speaker]\ndevice = " + std::to_string(device) + "\nserial = " + std::to_string(serial) +
           "\nrole = 1\nmodel = 3\n" + extra;
}

TEST(SimConfig, ExampleNetworkInTheRepositoryLoads) {
    sim::Network net;
    std::string error;
    ASSERT_TRUE(sim::LoadNetworkFile(RepoFile("sim/networks/example.conf"), net, error)) << error;
    EXPECT_EQ(net.name, "Example 5.1 room");
    ASSERT_EQ(net.speakers.size(), 6u);
    EXPECT_EQ(net.HostId(), 6);
    for (const auto& s : net.speakers) {
        EXPECT_EQ(s.Word(0), 250) << int(s.device);
        EXPECT_EQ(s.Word(10), 2) << int(s.device);
        EXPECT_EQ(s.PresetName(14), "Late night") << int(s.device);
        EXPECT_EQ(s.master, s.device == 0) << int(s.device);
    }
    const auto& front = *net.Find(1);
    EXPECT_EQ(front.Word(18), 12);
    EXPECT_EQ(front.Word(30), 2);
    const auto& center = *net.Find(2);
    EXPECT_EQ(std::vector<int>(center.bands.begin() + 6, center.bands.begin() + 12),
              (std::vector<int>{1, 250, 0, 70, 9, 0x4000 - 350}));
    EXPECT_EQ(center.bands[12], 2);
    EXPECT_EQ(center.bands[13], 150);
    EXPECT_EQ(center.bands[14], 3);
    EXPECT_EQ(center.bands[17], 200);
    EXPECT_EQ(std::vector<int>(center.bands.begin(), center.bands.begin() + 6), (std::vector<int>{3, 100, 0, 100, 9, 0}))
        << "bands not given keep their defaults";
    const auto& sub = *net.Find(3);
    EXPECT_EQ(sub.Word(33), -30);
    EXPECT_EQ(sub.Word(30), 0);
    EXPECT_EQ(sub.uploadFault, sim::UploadFault::kChecksumAtBlock);
    EXPECT_EQ(sub.faultBlock, 3u);
    EXPECT_EQ(net.Find(4)->uploadFault, sim::UploadFault::kWrongType);
    EXPECT_EQ(net.Find(5)->PresetName(0), "Surround mix");
    EXPECT_EQ(net.Find(4)->PresetName(0), "Mixing");
    EXPECT_EQ(net.Find(0)->firmware.fpga, (sim::Version{2, 1}));
    EXPECT_EQ(net.Find(1)->firmware.appl, (sim::Version{1, 5}));
    // Presets start as the configured state, which is also what a reset returns to.
    EXPECT_EQ(net.presets[31][3], sub.words);
    EXPECT_EQ(sub.factoryWords, sub.words);
}

TEST(SimConfig, BuiltinNetworks) {
    struct Case {
        const char* name;
        std::size_t speakers;
        int hostId;
        int setup;
    };
    for (const Case c : {Case{"stereo", 2, 2, 2}, Case{"5.1", 6, 6, 4}, Case{"5.3", 7, 7, 7}, Case{"full", 18, 18, 1}}) {
        sim::Network net;
        ASSERT_TRUE(sim::BuiltinNetwork(c.name, net)) << c.name;
        EXPECT_EQ(net.speakers.size(), c.speakers) << c.name;
        EXPECT_EQ(net.HostId(), c.hostId) << c.name;
        EXPECT_EQ(net.Find(0)->Word(1), c.setup) << c.name;
        EXPECT_TRUE(net.Find(0)->master) << c.name;
        std::string error;
        EXPECT_TRUE(sim::Validate(net, error)) << c.name << ": " << error;
    }
    sim::Network net;
    ASSERT_TRUE(sim::BuiltinNetwork("5.1", net));
    EXPECT_EQ(net.Find(3)->role, 4) << "the 5.1 network has a centre subwoofer";
    EXPECT_FALSE(sim::BuiltinNetwork("7.1", net));
}

TEST(SimConfig, MalformedDescriptionsNameLineAndKeyAndChangeNothing) {
    const std::string ok0 = Speaker(0, 1000);
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "t: no [speaker] section"},
        {"[speakers]\n", "t:1: unknown section [speakers] (expected [network] or [speaker])"},
        {"device = 0\n", "t:1: device: outside any section"},
        {"[speaker]\njust words\n", "t:2: expected 'key = value', a [section] or a comment"},
        {"[speaker]\n= 4\n", "t:2: a value without a key"},
        {ok0 + "colour = red\n", "t:6: unknown key 'colour' in [speaker]"},
        {ok0 + "role = 2\n", "t:6: role: given twice in this section"},
        {ok0 + "word.40 = 1\n", "t:6: word.40: index must be 0..34"},
        {ok0 + "word.x = 1\n", "t:6: word.x: index must be 0..34"},
        {ok0 + "word.0 = 1\n", "t:6: word.0: a network-wide word; set it in the [network] section"},
        {"[network]\nword.18 = 1\n" + ok0, "t:2: word.18: a speaker's own word; set it in its [speaker] section"},
        {ok0 + "word.18 = 20000\n", "t:6: word.18: 20000 is out of range -8192..16383"},
        {"[speaker]\ndevice = 18\n", "t:2: device: 18 is out of range 0..17"},
        {"[speaker]\nserial = 235678\n", "t:2: serial: 235678 is a controller's serial"},
        {"[speaker]\nserial = 81920000\n", "t:2: serial: 81920000 is out of range 1..81919999"},
        {"[speaker]\nrole = one\n", "t:2: role: 'one' is not a whole number"},
        {"[speaker]\nmodel = 64\n", "t:2: model: 64 is out of range 0..63"},
        {ok0 + "present = maybe\n", "t:6: present: 'maybe' is not yes or no"},
        {ok0 + "band.1 = 1 250 0.7 9\n", "t:6: band.1: expected type, frequency, width, slope and level"},
        {ok0 + "band.4 = 1 250 0.7 9 0\n", "t:6: band.4: band must be 0..3"},
        {ok0 + "band.0 = 7 250 0.7 9 0\n", "t:6: band.0 type: 7 is out of range 0..6"},
        {ok0 + "band.0 = 1 250 0.7 9 90\n", "t:6: band.0: level must be -81.92..81.91 dB"},
        {ok0 + "preset.16 = Name\n", "t:6: preset.16: preset number must be 1..15"},
        {ok0 + "preset.1 = A name far too long\n", "t:6: preset.1: a name has at most 15 characters"},
        {ok0 + "firmware.appl = 1\n", "t:6: firmware.appl: '1' is not a version such as 1.05 (major and minor 0..127)"},
        {ok0 + "upload-fault = sometimes\n", "t:6: upload-fault: expected none, wrong-type, no-reply or checksum <block>"},
        {ok0 + "upload-fault = checksum\n", "t:6: upload-fault: expected none, wrong-type, no-reply or checksum <block>"},
        {"[network]\n[network]\n", "t:2: a second [network] section"},
        {"[network]\nhost-id = 1\n" + ok0 + Speaker(1, 1001), "t: host-id: 1 is a speaker's device id"},
        {ok0 + Speaker(0, 1001), "t:6: device: 0 is also used by the speaker at line 1"},
        {ok0 + Speaker(1, 1000), "t:6: serial: 1000 is also used by the speaker at line 1"},
        {Speaker(1, 1000), "t: no speaker with device 0 (it answers the host's connect request)"},
        {"[speaker]\ndevice = 0\nrole = 1\nmodel = 3\n", "t:1: [speaker] without 'serial'"},
    };
    for (const auto& c : cases) {
        sim::Network net;
        net.name = "untouched";
        std::string error;
        EXPECT_FALSE(sim::ParseNetwork(c.text, "t", net, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(net.name, "untouched");
        EXPECT_TRUE(net.speakers.empty());
    }

    std::string many;
    for (int d = 0; d < 19; ++d) many += Speaker(d % 18, 1000 + d);
    sim::Network net;
    std::string error;
    EXPECT_FALSE(sim::ParseNetwork(many, "t", net, error));
    EXPECT_EQ(error, "t:91: more than 18 speakers");
}

TEST(SimConfig, FilesAreNamedInMessages) {
    TempDir dir;
    dir.Write("bad.conf", Speaker(0, 1000) + "role = 2\n");
    sim::Network net;
    std::string error;
    EXPECT_FALSE(sim::LoadNetworkFile(dir.File("bad.conf"), net, error));
    EXPECT_EQ(error, dir.File("bad.conf") + ":6: role: given twice in this section");
    EXPECT_FALSE(sim::LoadNetworkFile(dir.File("missing.conf"), net, error));
    EXPECT_EQ(error.rfind(dir.File("missing.conf") + ": cannot be read", 0), 0u) << error;
}

TEST(SimConfig, OnlyRegularFilesUpToOneMebibyteAreRead) {
    TempDir dir;
    ASSERT_EQ(0, ::mkfifo(dir.File("fifo.conf").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(dir.File("folder.conf").c_str(), 0700));
    // Blank lines parse as nothing: only the size can refuse these.
    dir.Write("largest.conf", Speaker(0, 1000) + std::string(sim::kMaxNetworkFileBytes - Speaker(0, 1000).size(), '\n'));
    dir.Write("large.conf", std::string(sim::kMaxNetworkFileBytes + 1, '\n'));
    const std::pair<std::string, std::string> refused[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"/dev/urandom", "/dev/urandom: not a regular file"},
        {dir.File("fifo.conf"), dir.File("fifo.conf") + ": not a regular file"},
        {dir.File("folder.conf"), dir.File("folder.conf") + ": is a directory"},
        {dir.File("large.conf"), dir.File("large.conf") + ": larger than 1 MiB"},
    };
    for (const auto& [path, message] : refused) {
        sim::Network net;
        std::string error;
        EXPECT_FALSE(sim::LoadNetworkFile(path, net, error)) << path;
        EXPECT_EQ(error, message);
    }
    sim::Network net;
    std::string error;
    EXPECT_TRUE(sim::LoadNetworkFile(dir.File("largest.conf"), net, error)) << error;
}

TEST(SimConfig, ValuesAcceptedAtTheirLimits) {
    sim::Network net;
    std::string error;
    const std::string text =
        "[network]\nhost-id = 126\nlist-controller = on\nword.14 = 0x3FFF\nword.0 = -8192\n"
        "[speaker]\ndevice = 17\nserial = 81919999\npresent = off\nrole = 127\nmodel = 63\ninfo = 16383\n"
        "word.34 = -1\npreset.15 = 123456789012345\nband.2 = 1 20 0.29 0 -0.07\n"
        "band.3 = 6 48000 81.91 8191 -81.92\nfirmware.test = 127.127\n" +
        Speaker(0, 1);
    ASSERT_TRUE(sim::ParseNetwork(text, "t", net, error)) << error;
    EXPECT_EQ(net.HostId(), 126);
    EXPECT_TRUE(net.listController);
    ASSERT_EQ(net.speakers.size(), 2u);
    EXPECT_EQ(net.speakers[0].device, 0) << "speakers are kept in device order";
    const auto& s = net.speakers[1];
    EXPECT_EQ(s.words[14], 0x3FFF);
    EXPECT_EQ(s.Word(0), -8192);
    EXPECT_EQ(s.Word(34), -1);
    EXPECT_FALSE(s.present);
    EXPECT_EQ(s.IdentityBits(), 127 | (63 << 7));
    EXPECT_EQ(s.info, 16383);
    EXPECT_EQ(s.PresetName(14), "123456789012345");
    EXPECT_EQ(std::vector<int>(s.bands.begin() + 12, s.bands.end()),
              (std::vector<int>{1, 20, 0, 29, 0, 0x4000 - 7, 6, 0, 48, 8191, 8191, 0x4000 - 8192}));
    EXPECT_EQ(s.firmware.test, (sim::Version{127, 127}));
}

}  // namespace
}  // namespace nym::test
