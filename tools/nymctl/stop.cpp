#include "tools/nymctl/stop.h"

#include <signal.h>
#include <unistd.h>

namespace nym::ctl {
namespace {

volatile sig_atomic_t g_stop = 0;

void OnSignal(int signal) {
    if (g_stop != 0) _exit(128 + signal);  // asked twice: the user means it
    g_stop = 1;
}

}  // namespace

void InstallStopHandler() {
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool StopRequested() { return g_stop != 0; }

}  // namespace nym::ctl
