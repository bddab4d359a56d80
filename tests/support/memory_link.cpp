#include "tests/support/memory_link.h"

#include <gtest/gtest.h>

#include "engine/include/nymcomm.h"
#include "engine/instance_table.h"
#include "sim/builtin.h"
#include "sim/responder.h"

namespace nym::test {

MemoryLink::MemoryLink(const std::string& builtin, uint32_t startMs) : clock_(startMs) {
    if (!sim::BuiltinNetwork(builtin, net)) ADD_FAILURE() << "no built-in network " << builtin;
    CommSetPath(h, dir.Path().c_str());
    instances::Find(h)->UsePort(&port);
}

MemoryLink::~MemoryLink() {
    CommDisconnect(h);
    if (EngineInstance* r = instances::Find(h)) r->UsePort(nullptr);
}

void MemoryLink::Deliver(const Bytes& bytes) {
    if (!port.Deliver(bytes.data(), bytes.size())) ADD_FAILURE() << "the engine's input queue is full";
}

std::vector<Bytes> MemoryLink::Take(int command) {
    std::vector<Bytes> out;
    uint8_t buf[serial::MemoryPort::kQueueBytes];
    const std::size_t n = port.TakeWritten(buf, sizeof buf);
    sim::HostEvent ev;
    for (std::size_t i = 0; i < n; ++i) {
        if (!reader_.Feed(buf[i], ev)) continue;
        const bool isFrame = ev.kind != sim::HostEvent::Kind::kTokenAnswer;
        if (command < 0 || (isFrame && ev.bytes.size() > 2 && ev.bytes[2] == command)) out.push_back(ev.bytes);
    }
    return out;
}

std::vector<Bytes> MemoryLink::Serve() {
    std::vector<Bytes> written = Take();
    for (const Bytes& f : written) {
        if (f[0] != 0xF0) continue;
        std::vector<Bytes> replies;
        sim::Respond(net, f.data(), f.size(), replies);
        for (const Bytes& r : replies) Deliver(r);
    }
    return written;
}

bool MemoryLink::Tick() { return session.Tick(); }

bool MemoryLink::Connect() {
    Token();
    if (!CommConnect(h, 1)) return false;
    for (int round = 0; round < 100 && !CommIsConnected(h); ++round) {
        Serve();
        if (!Tick()) return false;
    }
    Take();
    return CommIsConnected(h);
}

}  // namespace nym::test
