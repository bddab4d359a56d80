// Fuzzes nym-sim's control channel: the input is command lines, one a line,
// run against a simulator of a built-in network that is not serving (no
// terminal, no thread). Checks that every answer is whole lines, that an
// answer beginning "error: " left the network and the counters as they
// were, that only "quit" asks to quit, that a knob turned is read back by
// "words" as the value it was given (14-bit signed), and that "words" lists
// the 35 words, each a signed 14-bit value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/sim_state.h"
#include "sim/control.h"
#include "sim/simulator.h"

namespace {

using nym::sim::Network;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameCounters(const nym::sim::Counters& a, const nym::sim::Counters& b) {
    return a.tokensSent == b.tokensSent && a.framesOut == b.framesOut && a.repliesDropped == b.repliesDropped &&
           a.checksumsCorrupted == b.checksumsCorrupted && a.noiseBytes == b.noiseBytes && a.bytesOut == b.bytesOut;
}

// The words of "words DEVICE": 35 entries "i:value", in order, within range.
void CheckWords(const std::string& answer, int index, int expected) {
    std::size_t at = 0;
    for (int i = 0; i < nym::sim::kWords; ++i) {
        const std::string head = (i ? " " : "") + std::to_string(i) + ":";
        Check(answer.compare(at, head.size(), head) == 0);
        at += head.size();
        char* end = nullptr;
        const long v = std::strtol(answer.c_str() + at, &end, 10);
        Check(end != answer.c_str() + at && v >= -8192 && v <= 8191);
        if (i == index) Check(v == expected);
        at = static_cast<std::size_t>(end - answer.c_str());
    }
    Check(answer.compare(at, std::string::npos, "\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    nym::sim::Simulator sim(nym::fuzz::BuiltinAt(data[0]), {.pacing = false});

    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int lines = 0; lines < 64 && !rest.empty(); ++lines) {
        const std::size_t feed = rest.find('\n');
        const std::string line(rest.substr(0, feed));
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);

        const Network before = sim.Snapshot();
        const nym::sim::Counters counted = sim.Stats();
        bool quit = false;
        const std::string answer = nym::sim::RunCommand(sim, line, quit);
        Check(answer.empty() || answer.back() == '\n');
        Check(!quit || answer == "bye\n");
        if (answer.rfind("error: ", 0) == 0) {
            Check(nym::fuzz::SameState(before, sim.Snapshot()) && SameCounters(counted, sim.Stats()));
            continue;
        }
        // A knob that turned: the speaker holds the value given.
        int device = 0, index = 0, value = 0;
        char tail = 0;
        if (answer == "ok\n" && std::sscanf(line.c_str(), " knob %d %d %d %c", &device, &index, &value, &tail) == 3) {
            const std::string words = nym::sim::RunCommand(sim, "words " + std::to_string(device), quit);
            CheckWords(words, index, nym::sim::From14(nym::sim::To14(value)));
        }
        if (answer.rfind("0:", 0) == 0) CheckWords(answer, -1, 0);
    }
    return 0;
}
