#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/decoder.h"

namespace nym::midi {
namespace {

using Kind = Message::Kind;

std::string Text(const Message& m) {
    const char* kinds[] = {"off", "on", "cc", "pc"};
    return std::string(kinds[static_cast<int>(m.kind)]) + " " + std::to_string(m.channel) + " " +
           std::to_string(m.number) + " " + std::to_string(m.value);
}

std::vector<std::string> Decode(Decoder& d, const std::vector<uint8_t>& bytes) {
    std::vector<std::string> out;
    Message m;
    for (const uint8_t b : bytes)
        if (d.Feed(b, m)) out.push_back(Text(m));
    return out;
}

TEST(MidiDecoder, DecodesTheStreamsOfControllersAsTheyComeOnTheWire) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"channel messages", {0xB0, 7, 100, 0x9F, 60, 1, 0x83, 60, 0, 0xC2, 5},
         {"cc 1 7 100", "on 16 60 1", "off 4 60 0", "pc 3 5 0"}},
        {"running status", {0xB1, 7, 1, 7, 2, 7, 3}, {"cc 2 7 1", "cc 2 7 2", "cc 2 7 3"}},
        {"running program change", {0xC0, 1, 2}, {"pc 1 1 0", "pc 1 2 0"}},
        {"note-on at velocity 0 is a note-off", {0x90, 60, 0}, {"off 1 60 0"}},
        {"real-time bytes inside a message", {0xB0, 0xF8, 7, 0xFE, 99, 0xFA, 7, 0xFF, 98},
         {"cc 1 7 99", "cc 1 7 98"}},
        {"system exclusive skipped, running status ends", {0xB0, 7, 1, 0xF0, 0x43, 7, 2, 0xF7, 7, 3}, {"cc 1 7 1"}},
        {"real-time inside system exclusive", {0xF0, 1, 0xF8, 2, 0xF7, 0xB0, 7, 5}, {"cc 1 7 5"}},
        {"a status ends an unterminated system exclusive", {0xF0, 1, 2, 0xB0, 7, 6}, {"cc 1 7 6"}},
        {"system common data skipped, running status ends", {0xB0, 7, 1, 0xF2, 7, 2, 7, 3, 0xF3, 4, 0xB0, 7, 4},
         {"cc 1 7 1", "cc 1 7 4"}},
        {"tune request ends running status", {0xB0, 7, 1, 0xF6, 7, 2}, {"cc 1 7 1"}},
        {"data bytes without a status", {7, 1, 0x7F, 0xB0, 7, 2}, {"cc 1 7 2"}},
        {"a status cuts a message short", {0xB0, 7, 0x90, 60, 100}, {"on 1 60 100"}},
        {"pitch bend and pressure counted, not given out", {0xE0, 1, 2, 0xD0, 3, 0xA0, 60, 1, 0xB0, 7, 8},
         {"cc 1 7 8"}},
        {"pressure keeps its one-byte running status", {0xD0, 3, 4, 5, 0xC0, 9}, {"pc 1 9 0"}},
    };
    for (const Case& c : cases) {
        Decoder d;
        EXPECT_EQ(Decode(d, c.bytes), c.messages) << c.name;
    }
}

TEST(MidiDecoder, HoldsAtMostOneMessageAndResetForgetsIt) {
    Decoder d;
    EXPECT_TRUE(Decode(d, {0xB0, 7}).empty());
    EXPECT_EQ(d.Held(), 1);
    d.Reset();
    EXPECT_EQ(d.Held(), 0);
    EXPECT_TRUE(Decode(d, {9, 7, 1}).empty()) << "no running status after a reset";
}

}  // namespace
}  // namespace nym::midi
