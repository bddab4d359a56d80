#include "tests/support/engine_session.h"

#include <thread>

#include "engine/include/nymcomm.h"

namespace nym::test {

EngineSession::EngineSession() : handle_(CommCreate()) {
    CommSetConnectTimeout(handle_, 2000);
    CommSetGlobalTimeout(handle_, 2000);
}

EngineSession::~EngineSession() { CommDestroy(handle_); }

bool EngineSession::Connect(uint16_t port, std::chrono::milliseconds timeout) {
    if (!CommConnect(handle_, port)) return false;
    return TickUntil([this] { return CommIsConnected(handle_); }, timeout);
}

bool EngineSession::Tick() { return CommOnTimer(handle_); }

bool EngineSession::TickFor(std::chrono::milliseconds duration, std::chrono::milliseconds period) {
    bool all = true;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        all = Tick() && all;
        std::this_thread::sleep_for(period);
    }
    return all;
}

bool EngineSession::TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                              std::chrono::milliseconds period) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        Tick();
        if (done()) return true;
        std::this_thread::sleep_for(period);
    }
    return done();
}

}  // namespace nym::test
