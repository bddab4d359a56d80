#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/mapping.h"
#include "tests/support/temp_dir.h"

namespace nym::midi {
namespace {

const char kEveryAction[] =
    "# a controller with a fader, buttons and pads\n"
    "level         cc   1 7\n"
    "level-up      note 1 60   # a pad\n"
    "level-down    cc   2 21\n"
    "\tmute-all\tnote\t16\t127\r\n"
    "clear-solos   cc   1 0\n"
    "reference-1   note 1 61\n"
    "reference-2   note 1 62\n"
    "reference-3   note 1 63\n"
    "fader-source  note 1 64\n"
    "\n"
    "recall-preset program 3\n";

Mapping Read(const std::string& text) {
    Mapping m;
    std::vector<MappingError> errors;
    EXPECT_TRUE(m.Read(text, errors)) << (errors.empty() ? "" : errors[0].reason);
    return m;
}

TEST(MidiMapping, ReadsEveryActionAndWritesAFileThatReadsBackTheSame) {
    const Mapping m = Read(kEveryAction);
    ASSERT_EQ(m.Bindings().size(), 10u);
    EXPECT_EQ(m.Bindings()[0], (Binding{Action::kLevel, Source::kControlChange, 1, 7}));
    EXPECT_EQ(m.Bindings()[3], (Binding{Action::kMuteAll, Source::kNote, 16, 127}));
    EXPECT_EQ(m.Bindings()[9], (Binding{Action::kRecallPreset, Source::kProgramChange, 3, 0}));
    const std::string written = m.Write();
    EXPECT_NE(written.find("\nmute-all note 16 127\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nrecall-preset program 3\n"), std::string::npos) << written;
    const Mapping again = Read(written);
    EXPECT_EQ(again.Bindings(), m.Bindings());
    EXPECT_EQ(again.Write(), written);
}

TEST(MidiMapping, RefusesFaultyLinesWithTheirReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"volume cc 1 7", "unknown action 'volume'"},
        {"level", "missing source (cc, note or program)"},
        {"level pitch 1 7", "unknown source 'pitch' (cc, note or program)"},
        {"level note 1 7", "level takes a controller (cc)"},
        {"recall-preset cc 1 7", "recall-preset takes program"},
        {"mute-all program 1", "program recalls presets only (recall-preset)"},
        {"mute-all cc", "missing channel"},
        {"mute-all cc 0 7", "channel '0' is not 1 to 16"},
        {"mute-all cc 17 7", "channel '17' is not 1 to 16"},
        {"mute-all cc 1a 7", "channel '1a' is not 1 to 16"},
        {"mute-all cc 1", "missing number"},
        {"mute-all cc 1 128", "number '128' is not 0 to 127"},
        {"mute-all cc 1 -1", "number '-1' is not 0 to 127"},
        {"mute-all cc 1 0007", "number '0007' is not 0 to 127"},
        {"mute-all cc 1 7 8", "unexpected '8'"},
        {"recall-preset program 1 5", "unexpected '5'"},
        {"level cc 1 7\nmute-all cc 1 7", "cc 1 7 is bound already on line 1"},
        {"level cc 1 7\nlevel cc 2 7", "level is bound already on line 1"},
        {"recall-preset program 4\n\nrecall-preset program 4", "program 4 is bound already on line 1"},
    };
    for (const Case& c : cases) {
        Mapping m;
        std::vector<MappingError> errors;
        EXPECT_FALSE(m.Read(c.line, errors)) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].reason, c.reason) << c.line;
    }
}

TEST(MidiMapping, AFileIsTakenWholeOrRefusedWithEveryFaultyLineNamed) {
    test::TempDir dir;
    dir.Write("good.txt", kEveryAction);
    dir.Write("bad.txt", "level cc 1 7\n# fine\nmute-all cc 1 7\nsolo note 1 1\nlevel-up note 1 2\n");
    dir.Write("long.txt", std::string(kMappingFileMaxBytes + 1, '#'));
    Mapping m;
    std::vector<std::string> messages;
    ASSERT_TRUE(LoadMappingFile(dir.File("good.txt"), m, messages));
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(LoadMappingFile(dir.File("bad.txt"), m, messages));
    EXPECT_EQ(messages, (std::vector<std::string>{dir.File("bad.txt") + ":3: cc 1 7 is bound already on line 1",
                                                  dir.File("bad.txt") + ":4: unknown action 'solo'"}));
    EXPECT_EQ(m.Bindings().size(), 10u) << "the bindings read before stay";

    EXPECT_FALSE(LoadMappingFile(dir.File("long.txt"), m, messages));
    EXPECT_EQ(messages, std::vector<std::string>{dir.File("long.txt") + ": longer than 65536 bytes"});
    EXPECT_FALSE(LoadMappingFile(dir.File("missing.txt"), m, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(dir.File("missing.txt") + ": cannot be read (", 0), 0u) << messages[0];
    EXPECT_EQ(m.Bindings().size(), 10u);
}

TEST(MidiMapping, BoundMessagesGiveTheirEvents) {
    const Mapping m = Read(kEveryAction);
    using Kind = Message::Kind;
    struct Case {
        Message message;
        bool bound;
        Event event;
    };
    const Case cases[] = {
        {{Kind::kControlChange, 1, 7, 127}, true, {Action::kLevel, 0}},
        {{Kind::kControlChange, 1, 7, 64}, true, {Action::kLevel, -200}},
        {{Kind::kControlChange, 1, 7, 0}, true, {Action::kLevel, -1000}},
        {{Kind::kControlChange, 2, 7, 127}, false, {}},  // another channel
        {{Kind::kNoteOn, 1, 60, 1}, true, {Action::kLevelUp, 0}},
        {{Kind::kNoteOff, 1, 60, 0}, false, {}},
        {{Kind::kControlChange, 2, 21, 64}, true, {Action::kLevelDown, 0}},  // a button pressed
        {{Kind::kControlChange, 2, 21, 63}, false, {}},                      // and released
        {{Kind::kNoteOn, 16, 127, 90}, true, {Action::kMuteAll, 0}},
        {{Kind::kControlChange, 1, 0, 127}, true, {Action::kClearSolos, 0}},
        {{Kind::kNoteOn, 1, 61, 9}, true, {Action::kReference1, 0}},
        {{Kind::kNoteOn, 1, 63, 9}, true, {Action::kReference3, 0}},
        {{Kind::kNoteOn, 1, 64, 9}, true, {Action::kFaderSource, 0}},
        {{Kind::kControlChange, 1, 60, 127}, false, {}},  // a note's number as a controller
        {{Kind::kProgramChange, 3, 0, 0}, true, {Action::kRecallPreset, 1}},
        {{Kind::kProgramChange, 3, 31, 0}, true, {Action::kRecallPreset, 32}},
        {{Kind::kProgramChange, 3, 32, 0}, false, {}},  // no preset 33
        {{Kind::kProgramChange, 1, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        Event e{Action::kMuteAll, 12345};
        const bool bound = m.Resolve(c.message, e);
        EXPECT_EQ(bound, c.bound) << int(c.message.kind) << " " << int(c.message.channel) << " "
                                  << int(c.message.number);
        if (bound && c.bound) {
            EXPECT_EQ(e, c.event) << int(c.message.number);
        }
    }
}

TEST(MidiMapping, FeedbackIsTheLevelsControllerWithTheInverseCurve) {
    std::array<uint8_t, 3> bytes{};
    EXPECT_FALSE(Read("mute-all note 1 1\n").Feedback(0, bytes));
    const Mapping m = Read("mute-all note 1 1\nlevel cc 12 74\n");
    ASSERT_TRUE(m.Feedback(-200, bytes));
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0xBB, 74, 64}));
    ASSERT_TRUE(m.Feedback(120, bytes));
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0xBB, 74, 127}));
}

TEST(MidiMapping, AddingKeepsTheRulesOfTheFile) {
    Mapping m = Read("level cc 1 7\n");
    std::string reason;
    EXPECT_FALSE(m.Add({Action::kMuteAll, Source::kControlChange, 1, 7}, reason));
    EXPECT_EQ(reason, "cc 1 7 is bound already");
    EXPECT_FALSE(m.Add({Action::kLevel, Source::kControlChange, 1, 8}, reason));
    EXPECT_EQ(reason, "level is bound already");
    EXPECT_FALSE(m.Add({Action::kMuteAll, Source::kNote, 17, 7}, reason));
    EXPECT_FALSE(m.Add({Action::kMuteAll, Source::kNote, 1, 128}, reason));
    EXPECT_FALSE(m.Add({Action::kMuteAll, Source::kProgramChange, 1, 0}, reason));
    EXPECT_TRUE(m.Add({Action::kMuteAll, Source::kNote, 1, 7}, reason)) << reason;
    EXPECT_EQ(m.Write(), "# NYM Control MIDI mapping: ACTION SOURCE CHANNEL [NUMBER]\nlevel cc 1 7\nmute-all note 1 7\n");
}

}  // namespace
}  // namespace nym::midi
