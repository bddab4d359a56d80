// Fuzzes nym-sim's side of the wire: the host's byte stream goes through
// the simulator's reader, and every whole frame to a built-in network's
// responder. Checks that the reader passes on only whole frames with good
// checksums and three-byte token answers, that a frame rebuilt from its
// device, command and payload is the same bytes, that every answer is a
// whole frame with a good checksum, that a frame nobody acts on changes
// nothing in the network, that words and bands stay 14-bit values, and
// that describing any frame, good or bad, stays within its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "fuzz/sim_state.h"
#include "sim/decode.h"
#include "sim/host_reader.h"
#include "sim/responder.h"

namespace {

namespace fr = nym::frame;
using nym::sim::Network;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool WholeFrame(const nym::sim::Bytes& f) {
    return f.size() >= 5 && f.size() <= fr::kMaxFrame && f.front() == fr::kStart && f.back() == fr::kEnd &&
           fr::Verify(f.data(), f.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Network net = nym::fuzz::BuiltinAt(data[0]);
    nym::sim::HostReader reader;
    nym::sim::HostEvent ev;
    std::size_t taken = 0;
    for (std::size_t i = 1; i < size; ++i) {
        if (!reader.Feed(data[i], ev)) continue;
        taken += ev.bytes.size();
        Check(!ev.bytes.empty() && ev.bytes.size() <= i);
        (void)nym::sim::DescribeFrame(ev.bytes.data(), ev.bytes.size());
        if (ev.kind == nym::sim::HostEvent::Kind::kTokenAnswer) {
            Check(ev.bytes.size() == 3 && ev.bytes[0] == fr::kTokenStart);
            continue;
        }
        if (ev.kind != nym::sim::HostEvent::Kind::kFrame) continue;
        Check(WholeFrame(ev.bytes));
        const nym::sim::Bytes payload(ev.bytes.begin() + 3, ev.bytes.end() - 2);
        Check(nym::sim::MakeFrame(ev.bytes[1], ev.bytes[2], payload) == ev.bytes);

        const Network before = net;
        std::vector<nym::sim::Bytes> replies;
        const nym::sim::Outcome outcome = nym::sim::Respond(net, ev.bytes.data(), ev.bytes.size(), replies);
        if (!outcome.handled) Check(nym::fuzz::SameState(before, net) && !outcome.note.empty());
        for (const auto& r : replies) {
            Check(WholeFrame(r));
            (void)nym::sim::DescribeFrame(r.data(), r.size());
        }
        for (const auto& s : net.speakers) {
            for (uint16_t w : s.words) Check(w < 0x4000);
            for (uint16_t w : s.bands) Check(w < 0x4000);
        }
    }
    Check(taken + reader.StrayBytes() <= size - 1);
    return 0;
}
