// The snapshot library: a capture of the engine's records written and read
// back whole, broken documents refused with "path: reason", the comparison by
// speaker and word, and the EqLinks.ini reader.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/include/nymcomm.h"
#include "snapshot/capture.h"
#include "snapshot/compare.h"
#include "snapshot/eq_links_file.h"
#include "snapshot/snapshot.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

using snapshot::Snapshot;
using Json = nlohmann::ordered_json;

// The engine's 5.1 demo (six speakers, serials 999000..999005) with a few
// words set, captured.
class SnapshotOfDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(h, 0);
        CommSetPath(h, dir.Path().c_str());
        CommSelectDemoSetup(h, 1, 1);
        CommSetDelayVal(h, 29, 2);
        CommSetEQHi(h, static_cast<uint32_t>(-6), 1);  // +3 dB
        CommSetVolume(h, 125);
        s = snapshot::Capture(h, "test 1.0", snapshot::LinkGroups{});
        // Bands and versions as a speaker that reports them would give them.
        s.speakers[0].bands = std::array<snapshot::Band, 4>{
            {{3, 100, 100, 9, -250}, {1, 500, 29, 9, 0}, {2, 2000, 100, 9, 0}, {4, 10000, 100, 9, 150}}};
        s.speakers[0].firmware = {{"application", "1.05"}, {"fpga", "2.01"}};
    }
    void TearDown() override { CommDestroy(h); }

    TempDir dir;
    int32_t h = CommCreate();
    Snapshot s;
};

TEST_F(SnapshotOfDemo, WritesAndReadsBackWhole) {
    ASSERT_EQ(s.speakers.size(), 6u);
    EXPECT_EQ(s.speakers[2].serial, 999002);
    EXPECT_EQ(s.speakers[2].words.at("delay"), 29);
    EXPECT_EQ(s.presetNames.size(), 32u);
    const std::string text = snapshot::Write(s);
    const Json doc = Json::parse(text);
    // Each word in the user's unit beside the raw word.
    EXPECT_EQ(doc["speakers"][2]["words"]["delay"].dump(), R"({"value":0.29,"unit":"m","word":29})");
    EXPECT_EQ(doc["speakers"][1]["words"]["treble"].dump(), R"({"value":3.0,"unit":"dB","word":-6})");
    EXPECT_EQ(doc["network"]["volume"].dump(), R"({"value":-12.5,"unit":"dB","word":125})");
    EXPECT_EQ(doc["network"]["setup"].dump(), R"({"value":"5.1 analog","word":4})");
    EXPECT_EQ(doc["speakers"][0]["eq"]["bands"][1].dump(),
              R"({"type":{"value":"Parametric","word":1},"frequency":500,"width":0.29,"slope":9,"level":0.0})");

    std::string error;
    const auto back = snapshot::Read(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, s);

    const std::string path = dir.File("studio.json");
    ASSERT_TRUE(snapshot::WriteFile(path, s, error)) << error;
    const auto fromFile = snapshot::ReadFile(path, error);
    ASSERT_TRUE(fromFile) << error;
    EXPECT_EQ(*fromFile, s);
}

TEST_F(SnapshotOfDemo, BrokenDocumentsNameThePathAndTheReason) {
    struct Case {
        const char* pointer;  // what is replaced (or removed, with a null value)
        Json value;
        const char* error;
    };
    const Case cases[] = {
        {"/network/volume/word", "loud", "network.volume.word: not a number"},
        {"/speakers/2/words/delay/word", 1.5, "speakers[2].words.delay.word: not a whole number"},
        {"/speakers/2/words/delay/word", 20000, "speakers[2].words.delay.word: outside -8192 to 16383"},
        {"/speakers/2/words/delay/value", 0.3, "speakers[2].words.delay.value: 0.3 is not what word 29 means (0.29)"},
        {"/speakers/2/words/delay/unit", "cm", "speakers[2].words.delay.unit: not \"m\""},
        {"/speakers/0/words/colour", Json::object(), "speakers[0].words.colour: unknown word"},
        {"/speakers/0/model", nullptr, "speakers[0].model: missing"},
        {"/speakers/0/role/word", 200, "speakers[0].role.word: outside 0 to 127"},
        {"/speakers/0/role/value", "Center", "speakers[0].role.value: \"Center\" is not what word 1 means (\"L Front\")"},
        {"/speakers/1/serial", 999000, "speakers[1].serial: 999000 is also the serial of speakers[0]"},
        {"/speakers/0/eq/bands", Json::array(), "speakers[0].eq.bands: not a list of 4 bands"},
        {"/speakers/0/eq/bands/1/width", 0.333, "speakers[0].eq.bands[1].width: more than two decimals"},
        {"/speakers/0/eq/in-force", 1, "speakers[0].eq.in-force: not true or false"},
        {"/speakers/0/firmware/application", 105, "speakers[0].firmware.application: not a text"},
        {"/presets", Json::array({"#1  User"}), "presets: not a list of 32 names"},
        {"/eq-links/0/members/0", 18, "eq-links[0].members[0]: outside 0 to 17"},
        {"/schema", 2, "schema: version 2 is newer than this program reads (1)"},
        {"/speakers", Json::object(), "speakers: not a list of at most 18 speakers"},
        {"/colour", "red", "colour: unknown key"},
    };
    s.links = snapshot::LinkGroups{{{true, {1, 2}}, {}, {}}};
    const Json good = Json::parse(snapshot::Write(s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        Json doc = good;
        const Json::json_pointer at(c.pointer);
        if (c.value.is_null())
            doc[at.parent_pointer()].erase(at.back());
        else
            doc[at] = c.value;
        std::string error;
        EXPECT_FALSE(snapshot::Read(doc.dump(), error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(snapshot::Read("{\"schema\": 1,", error));
    EXPECT_EQ(error.rfind("document: not JSON: parse error at line 1, column 14", 0), 0u) << error;
    EXPECT_FALSE(snapshot::Read("{\"schema\": 1e999}", error));
    EXPECT_EQ(error, "document: not JSON: number overflow parsing '1e999'");
    EXPECT_FALSE(snapshot::ReadFile(dir.File("none.json"), error));
    EXPECT_EQ(error, dir.File("none.json") + ": No such file or directory");
}

TEST_F(SnapshotOfDemo, ComparesBySerialAndWord) {
    Snapshot other = s;
    other.network["volume"] = 200;
    other.speakers[2].words["delay"] = 50;
    other.speakers[2].words["com-errors"] = 7;  // read only: never a difference
    other.speakers[1].role = 9;
    other.speakers[0].bands->at(1).levelHundredths = -300;
    other.speakers[0].eqInForce = true;
    other.speakers[3].model = 4;                  // the same serial, another model
    other.speakers[4].serial = 123456;            // one gone, one new
    other.presetNames[2] = "#3  Mix";
    other.presetNames[20] = "#21 Edited";          // factory names are fixed
    other.links = snapshot::LinkGroups{{{true, {1, 2}}, {}, {}}};
    s.links = snapshot::LinkGroups{};

    const snapshot::Differences d = snapshot::Compare(s, other);
    std::vector<std::string> changes;
    for (const auto& c : d.changes) changes.push_back(snapshot::Who(s, c.serial) + ": " + c.Describe());
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "network: volume: -12.5 dB -> -20.0 dB",
                           "serial 999000 (slot 0, L Front, Nym15): bands: band 2 Parametric 500 Hz 0.00 dB width 0.29 "
                           "slope 9 -> band 2 Parametric 500 Hz -3.00 dB width 0.29 slope 9",
                           "serial 999001 (slot 1, R Front, Nym15): role: R Front -> R Sub",
                           "serial 999002 (slot 2, Center, Nym15): delay: 0.29 m -> 0.50 m",
                           "network: preset 3: \"#3  User\" -> \"#3  Mix\"",
                           "network: eq-links: 1 off []; 2 off []; 3 off [] -> 1 on [L Front R Front]; 2 off []; 3 off []",
                       }));
    // The bands carry the EQ state to have.
    EXPECT_EQ(d.changes[1].to, 1);
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_EQ(d.notes[0].kind, snapshot::NoteKind::kOtherModel);
    EXPECT_EQ(d.notes[0].serial, 999003);
    EXPECT_EQ(d.notes[0].otherModel, 4);
    EXPECT_EQ(d.notes[1].kind, snapshot::NoteKind::kOnlyFrom);
    EXPECT_EQ(d.notes[1].serial, 999004);
    EXPECT_EQ(d.notes[2].kind, snapshot::NoteKind::kOnlyTo);
    EXPECT_EQ(d.notes[2].serial, 123456);
    EXPECT_TRUE(snapshot::Compare(s, s).Empty());
}

// With a reference level in force the volume follows it: a restore writes
// the reference, not the volume.
TEST_F(SnapshotOfDemo, ARestoreLeavesTheVolumeToTheReferenceLevel) {
    Snapshot wanted = s;
    wanted.network["level-source"] = 1;
    wanted.network["ref1"] = 150;
    wanted.network["volume"] = 150;
    std::vector<std::string> planned;
    for (const auto& c : snapshot::PlanRestore(s, wanted).changes) planned.push_back(c.name);
    EXPECT_EQ(planned, (std::vector<std::string>{"level-source", "ref1"}));
    EXPECT_EQ(snapshot::Compare(s, wanted).changes.size(), 3u);
}

TEST(EqLinksFile, ReadsTheGroupsAsTheApplicationWritesThem) {
    TempDir dir;
    // Group 2's line is cut short: it stays empty, the others are read.
    dir.Write("EqLinks.ini", "1,2,3,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n0,3,1,\n0,1,17,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n");
    const snapshot::LinkGroups groups = snapshot::ReadEqLinks(dir.File("EqLinks.ini"));
    EXPECT_EQ(groups, (snapshot::LinkGroups{{{true, {3, 5}}, {false, {}}, {false, {17}}}}));
    std::string why;
    ASSERT_TRUE(snapshot::WriteEqLinks(dir.File("EqLinks.ini"), groups, why)) << why;
    EXPECT_EQ(dir.Read("EqLinks.ini"),
              "1,2,3,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n"
              "0,1,17,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,\n");
    EXPECT_EQ(snapshot::ReadEqLinks(dir.File("missing.ini")), snapshot::LinkGroups{});
}

}  // namespace
}  // namespace nym::test
