// API to wire: nymd on a private session bus against nym-sim's 5.1 network
// paced at 19200 baud. Each SetLevel call is timed from the moment it is sent
// until nym-sim has taken the volume set frame; moves start at random phases
// of nymd's 20 ms tick. nym-sim reads what the host writes at once, so the
// frame's own line time (9 bytes at 19200 baud) is added for the figure at
// the speakers. Prints every move, the median and the maximum.
//
//     nymd_latency_bench [moves]        (default 40; 5 with NYM_BENCH_QUICK set)
//
// Not a Google Benchmark program: the figures are wall-clock latencies.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLineMs = 9 * 10 * 1000.0 / 19200.0;  // a set frame, ten bits a byte

QVariant Online(QDBusConnection& bus) {
    QDBusMessage get = QDBusMessage::createMethodCall("org.nymcontrol.Speakers.COM5", "/org/nymcontrol/Speakers",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get.setArguments({QString("org.nymcontrol.Speakers1"), QString("Online")});
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

// The child is killed when this program ends, even by a crash, so that no
// nymd is left holding a port that a later pseudo-terminal reuses.
void DiesWithUs(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A count as the first argument; other arguments (a benchmark runner's) are ignored.
    int moves = std::getenv("NYM_BENCH_QUICK") ? 5 : 40;
    if (argc > 1 && std::atoi(argv[1]) > 0) moves = std::atoi(argv[1]);

    QProcess daemon;
    DiesWithUs(daemon);
    daemon.start("dbus-daemon", {"--session", "--print-address=1", "--nofork"});
    if (!daemon.waitForReadyRead(10000)) return std::fprintf(stderr, "no dbus-daemon\n"), 1;
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();

    nym::sim::Options paced = nym::test::SimHarness::FastOptions();
    paced.pacing = true;
    paced.bytesPerSecond = 1920;
    paced.tokenPeriodMs = 40;
    nym::test::SimHarness net("5.1", paced);
    nym::test::TempDir dir;
    std::filesystem::create_symlink(net.DevicePath(), dir.File("ttyNYM"));

    QProcess nymd;
    DiesWithUs(nymd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    env.insert("NYM_COM5", QString::fromStdString(dir.File("ttyNYM")));
    env.insert("NYM_DATA_DIR", QString::fromStdString(dir.File("data")));
    nymd.setProcessEnvironment(env);
    nymd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nymd.start(NYMD_PROGRAM, {"--port", "5"});
    QDBusConnection bus = QDBusConnection::connectToBus(address, "bench");
    QElapsedTimer waited;
    waited.start();
    while (!Online(bus).toBool()) {
        if (waited.elapsed() > 20000) return std::fprintf(stderr, "nymd did not come online\n"), 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 19);
    std::vector<double> samples;
    for (int i = 0; i < moves; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + phase(random)));
        net.Sim().ClearReceived();
        QDBusMessage call = QDBusMessage::createMethodCall("org.nymcontrol.Speakers.COM5", "/org/nymcontrol/Speakers",
                                                           "org.nymcontrol.Speakers1", "SetLevel");
        call.setArguments({-21.0 - (i % 2)});  // never the network's starting -20 dB
        const auto start = Clock::now();
        bus.call(call, QDBus::Block, 2000);
        while (nym::test::ReceivedFrames(net.Sim(), 'a').empty()) {
            if (Clock::now() - start > std::chrono::seconds(2)) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        samples.push_back(ms);
        std::printf("move %2d: %6.2f ms to nym-sim, %6.2f ms with the line time\n", i + 1, ms, ms + kLineMs);
    }
    std::sort(samples.begin(), samples.end());
    std::printf("nymd SetLevel to wire over %d moves: median %.2f ms, max %.2f ms (+%.2f ms line time: %.2f / %.2f)\n",
                moves, samples[samples.size() / 2], samples.back(), kLineMs, samples[samples.size() / 2] + kLineMs,
                samples.back() + kLineMs);
    nymd.terminate();
    nymd.waitForFinished();
    daemon.kill();
    daemon.waitForFinished();
    return 0;
}
