// nymctl's preset verbs against nym-sim: the names the speakers hold, recall,
// store and naming, with the frames they put on the wire.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

using NymctlPresets = NymctlOnSim;

TEST_F(NymctlPresets, ListsTheNamesTheSpeakersHoldMarkingTheCurrentAndTheLocked) {
    net.Sim().Change([](sim::Network& n) {
        for (auto& s : n.speakers) s.words[14] = 0x0008;  // preset 4 locked
    });
    const Outcome o = nymctl.Run({"presets"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "* #1  Mixing\n  #2  Film\n  #3  User\n  #4  User  (locked)\n  #5  User\n  #6  User\n  #7  User\n"
              "  #8  User\n  #9  User\n  #10 User\n  #11 User\n  #12 User\n  #13 User\n  #14 User\n  #15 User\n"
              "  #16 Neutral\n  #17 BassMgt 50Hz\n  #18 BassMgt 80Hz\n  #19 BassMgt Ext.50\n  #20 BassMgt Ext.80\n"
              "  #21 BassMgt THXSim\n  #22 BassMgt SC120\n  #23 Cinema Flat\n  #24 Cine X-curve1\n"
              "  #25 Cine X-curve2\n  #26 Cinema X-50Hz\n  #27 Cinema X-80Hz\n  #28 Cine  X-SC120\n"
              "  #29 Cinema 80Hz\n  #30 Cinema SC120\n  #31 OB Van SC120\n  #32 Neutral\n");
    // The names came from the speakers into the data folder's Preset.ini.
    EXPECT_EQ(dir.Read("Preset.ini").substr(0, 22), "#1  Mixing\n#2  Film\n#3");
}

TEST_F(NymctlPresets, RecallStoreAndNameSendTheirFrames) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
        Bytes frame;
    };
    const Case cases[] = {
        {{"preset", "recall", "2"}, "recalled preset 2\n", {0xF0, 0x00, 0x61, 0x00, 0x0A, 0x00, 0x02, 0x22, 0xF7}},
        {{"preset", "store", "4"}, "stored preset 4\n", {0xF0, 0x00, 0x61, 0x00, 0x0B, 0x00, 0x04, 0x27, 0xF7}},
        // The speakers keep 15 characters after the four-character prefix.
        {{"preset", "name", "3", "Vocals"}, "preset 3 named \"#3  Vocals\"\n",
         {0xF0, 0x00, 0x61, 0x07, 0x0A, 'V', 'o', 'c', 'a', 'l', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4E, 0xF7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        SetFrames();
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(SetFrames(), std::vector<Bytes>{c.frame});
    }
    const auto master = net.Sim().SpeakerAt(0);
    EXPECT_EQ(master->PresetName(2), "Vocals");
    EXPECT_EQ(master->Word(11), 4);
    const Outcome list = nymctl.Run({"presets"});
    EXPECT_NE(list.out.find("\n  #3  Vocals\n"), std::string::npos) << list.out;
}

TEST_F(NymctlPresets, ANameThatCouldNotBeSavedIsAFailure) {
    // Preset.ini cannot be written: a folder stands in its place.
    ASSERT_EQ(0, ::mkdir(dir.File("Preset.ini").c_str(), 0700));
    const Outcome o = nymctl.Run({"preset", "name", "9", "Brass"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "nymctl: preset 9: the name was not saved in " + dir.Path() +
                         "Preset.ini: ERROR while creating new file (invalid file)\n");
}

TEST_F(NymctlPresets, RefusesLockedPresetsAndNumbersItCannotName) {
    net.Sim().Change([](sim::Network& n) {
        for (auto& s : n.speakers) s.words[14] = 0x0008;
    });
    SetFrames();
    const Outcome locked = nymctl.Run({"preset", "store", "4"});
    EXPECT_EQ(locked.code, 1);
    EXPECT_EQ(locked.err, "nymctl: preset 4 is locked; clear its bit in preset-lock first\n");
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});

    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"preset", "store", "16"}, "nymctl: N must be a preset number from 1 to 15\n"},
        {{"preset", "recall", "0"}, "nymctl: N must be a preset number from 1 to 32\n"},
        {{"preset", "name", "16", "Mine"}, "nymctl: N must be a preset number from 1 to 15\n"},
        {{"preset", "name", "3", "Sixteen letters!"}, "nymctl: a preset name holds at most 15 characters\n"},
        {{"preset", "name", "3", "Caf\xc3\xa9"}, "nymctl: a preset name holds printable ASCII characters only\n"},
        {{"preset", "name", "3"}, "nymctl: usage: nymctl preset name N TEXT\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, 1) << c.err;
        EXPECT_EQ(o.err, c.err);
    }
}

}  // namespace
}  // namespace nym::test
