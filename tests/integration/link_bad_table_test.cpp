// A master whose network table is out of bounds: device ids of 18 and above,
// more than 18 entries, duplicates. The simulator only serves sound networks,
// so a small scripted master on a pseudo-terminal plays this one.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "tests/support/engine_session.h"
#include "tests/support/pty.h"
#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace nym::test {
namespace {

// Device id the scripted master puts in every frame it sends; the test expects the engine to
// report it as its own id, and the table also lists it as a device, where at 18 or above it binds
// nothing.
constexpr uint8_t kHostId = 20;

// One row of the master's network table: the serial and the device id travel in group 2 replies,
// while the role and the presence flag are packed into one group 3 word.
struct Entry {
    uint32_t serial;
    uint16_t device;
    uint8_t role;
    bool present;
};

class ScriptedMaster {
public:
    // The thread starts in the initializer list and runs Run at once, which works only because
    // thread_ is declared after every member Run reads; line must outlive this object.
    ScriptedMaster(Pty& line, std::vector<Entry> table, int listCount)
        : line_(line), table_(std::move(table)), listCount_(listCount), thread_([this] { Run(); }) {}
    // Stopping is cooperative: Run checks stop_ once per pass, so the join waits for the current
    // send and receive to finish.
    ~ScriptedMaster() {
        stop_ = true;
        thread_.join();
    }

private:
    // Each word goes out as two 7-bit bytes, high part first, so only 14 bits survive; for example
    // 310 is sent as 2 and 54.
    void Reply(uint8_t group, uint8_t start, const std::vector<uint16_t>& words) {
        Bytes payload = {group, start};
        for (uint16_t w : words) {
            payload.push_back((w >> 7) & 0x7F);
            payload.push_back(w & 0x7F);
        }
        line_.Send(Frame(kHostId, '"', payload));
    }
    // A frame arrives whole, from 0xF0 to 0xF7, with its command in byte 2. A 'Q' gets its bytes 3
    // to 6 echoed in an 'R' frame. A 'G' gets the words of the group and start it names. Any other
    // command goes unanswered.
    void Answer(const std::vector<uint8_t>& f) {
        if (f[2] == 'Q') {
            line_.Send(Frame(kHostId, 'R', {f[3], f[4], f[5], f[6], 0, 0}));
        } else if (f[2] == 'G') {
            const uint8_t group = f[4], start = f[5];
            std::vector<uint16_t> w;
            // Group 0 answers with one zero word when asked from word 9 and with 35 zero words
            // otherwise, which are the two group 0 requests the engine makes while connecting.
            if (group == 0) w.assign(start == 9 ? 1 : 35, 0);
            if (group == 2) {
                w.assign(78, 0);
                // Rows start at word 6 and are four words apart: serial high at 6+4k, serial low
                // at 7+4k and device at 9+4k. listCount_ in word 5 claims more rows than follow.
                w[1] = 10, w[2] = 1, w[4] = 1 | (20 << 7) | 0x2000, w[5] = static_cast<uint16_t>(listCount_);
                // The 9+4k bound stops at k = 17, the last row whose device word (77) still fits
                // in 78 words, so all 18 entries of the test's table are sent; serial 100002
                // becomes 10 and 2.
                for (std::size_t k = 0; k < table_.size() && 9 + 4 * k < w.size(); ++k) {
                    w[6 + 4 * k] = static_cast<uint16_t>(table_[k].serial / 10000);
                    w[7 + 4 * k] = static_cast<uint16_t>(table_[k].serial % 10000);
                    w[9 + 4 * k] = table_[k].device;
                }
            }
            if (group == 3) {
                // Group 3 carries one word per row, up to 18, with the role in the low bits and
                // 0x2000 added only for a present entry.
                w.assign(18, 0);
                for (std::size_t k = 0; k < table_.size() && k < w.size(); ++k)
                    w[k] = static_cast<uint16_t>(table_[k].role | (20 << 7) | (table_[k].present ? 0x2000 : 0));
            }
            Reply(group, start, w);
        }
    }
    // Runs until stopped. Each pass sends a token frame, then feeds the received bytes into
    // pending. A 0xF0 starts a new frame, and a 0xF7 hands a frame of at least five bytes to
    // Answer.
    void Run() {
        std::vector<uint8_t> pending;
        uint8_t token = 0;
        while (!stop_) {
            // token wraps at 256 and the mask keeps each sent token in 0 to 127, so the sequence
            // repeats every 128 passes.
            const uint8_t t = static_cast<uint8_t>(token++ & 0x7F);
            line_.Send({0xFE, 0x00, t}, 100);
            for (uint8_t b : line_.Receive(64, 10)) {
                if (b == 0xF0) pending.clear();
                pending.push_back(b);
                if (b == 0xF7 && pending.size() >= 5 && pending[0] == 0xF0) Answer(pending);
            }
        }
    }
    Pty& line_;
    std::vector<Entry> table_;
    int listCount_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(BadNetworkTable, OutOfRangeAndDuplicateIdsBindNothingBeyondTheSlots) {
    IsolatedPorts ports;
    TempDir dir;
    Pty line;
    line.ExportAs(1);
    std::vector<Entry> table = {
        {100002, 1, 2, true},  {100003, 18, 3, true},  {100004, 200, 4, true}, {100005, 3, 5, true},
        {100006, 3, 6, true},  {100007, 0x7F, 7, true}, {100008, kHostId, 8, true},
    };
    // Fill the table past what a reply can carry.
    for (uint32_t k = 0; table.size() < 18; ++k) table.push_back({200000 + k, static_cast<uint16_t>(4 + k % 20), 9, true});
    // Declared after line and before session, so on exit the session goes first, then the master's
    // thread is joined while line still exists.
    ScriptedMaster master(line, table, 30);
    EngineSession session;
    const int32_t h = session.Handle();
    CommSetPath(h, dir.Path().c_str());
    ASSERT_TRUE(session.Connect(1));
    EXPECT_EQ(CommGetMyDeviceId(h), kHostId);
    // The master, slots 1 and 3, and the eleven fillers on slots 4 to 14.
    EXPECT_EQ(CommGetSpeakerCount(h), 14);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 1), 100002);
    EXPECT_EQ(CommGetSpeakerSerialNo(h, 3), 100005);  // the first entry for an id wins
    EXPECT_EQ(CommGetSpeakerName(h, 3), 5);
    // Filler k sits on device 4 + k with serial 200000 + k; with seven fixed entries there are
    // eleven fillers, k from 0 to 10.
    for (uint8_t s = 4; s < 15; ++s) EXPECT_EQ(CommGetSpeakerSerialNo(h, s), 200000 + (s - 4)) << int(s);
    // None of slots 15 to 19 is bound: the fillers end at 14, and the entries with ids of 18 and
    // above bind nothing.
    for (uint8_t s = 15; s < 20; ++s) EXPECT_EQ(CommGetSpeakerSerialNo(h, s), -1) << int(s);
    // The link works on after the bad table.
    CommSetVolume(h, 42);
    // TickFor returning true after the setter shows the engine still runs its link against this
    // master.
    EXPECT_TRUE(session.TickFor(std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace nym::test
