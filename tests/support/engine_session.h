// An engine instance driven the way a program drives it: created with short
// time-outs, connected to a port, ticked every few milliseconds.
#ifndef NYM_TESTS_SUPPORT_ENGINE_SESSION_H
#define NYM_TESTS_SUPPORT_ENGINE_SESSION_H

#include <chrono>
#include <cstdint>
#include <functional>

namespace nym::test {

using namespace std::chrono_literals;

class EngineSession {
public:
    EngineSession();
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    int32_t Handle() const { return handle_; }

    // CommConnect on port, then ticks until the link is up. False when the
    // token was not found or the handshake did not finish within timeout.
    bool Connect(uint16_t port, std::chrono::milliseconds timeout = 3000ms);
    // One CommOnTimer; its result.
    bool Tick();
    // Ticks every period for the duration; false if any tick was false.
    bool TickFor(std::chrono::milliseconds duration, std::chrono::milliseconds period = 5ms);
    // Ticks until done() holds or timeout passes; whether it held.
    bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 2000ms,
                   std::chrono::milliseconds period = 5ms);

private:
    int32_t handle_;
};

}  // namespace nym::test

#endif  // NYM_TESTS_SUPPORT_ENGINE_SESSION_H
