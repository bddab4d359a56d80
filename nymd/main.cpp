// nymd: the speaker service of one COM port on the user's session bus.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSocketNotifier>

#include "midi/mapping.h"
#include "nymd/bus_api.h"
#include "nymd/midi_control.h"
#include "nymd/service.h"
#include "nymd/midi_port.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;
constexpr int kAlreadyServed = 3;

const char kHelp[] =
    "Usage: nymd --port N\n"
    "Owns the speaker network on COM port N (1 to 20) and offers it on the user's\n"
    "session D-Bus as org.nymcontrol.Speakers.COM<N>, object /org/nymcontrol/Speakers,\n"
    "interface org.nymcontrol.Speakers1 (see docs/api.md). Runs in the foreground and\n"
    "logs to standard error; waits for the speakers and reconnects when the adapter\n"
    "returns; stops on SIGTERM or SIGINT. With MidiMapping.txt in the data folder it\n"
    "opens the ALSA sequencer port \"NYM Control\" for MIDI control (docs/midi.md).\n"
    "\n"
    "Options:\n"
    "  --port N     the COM port (NYM_COM<N> names its device, else the N-th USB adapter)\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status: 0 after a stop by signal, 1 without a session bus, 2 for a bad\n"
    "option, 3 when another nymd already serves the port.\n";

int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
}

// MIDI control when the data folder holds a mapping file and the ALSA
// sequencer is there; otherwise one line says why not.
// The port, when there is one, goes into `keep`, which must outlive the service.
void StartMidi(nym::daemon::Service& service, int port, std::shared_ptr<void>& keep) {
    const std::string path = nym::daemon::DataFolder() + nym::midi::kMappingFileName;
    nym::midi::Mapping mapping;
    std::vector<std::string> messages;
    if (!nym::midi::LoadMappingFile(path, mapping, messages)) {
        for (const std::string& m : messages) std::fprintf(stderr, "nymd: COM%d: MIDI: %s\n", port, m.c_str());
        std::fprintf(stderr, "nymd: COM%d: MIDI control is off\n", port);
        return;
    }
    auto midiPort = std::make_shared<nym::daemon::MidiPort>();
    auto* sink = midiPort.get();
    auto* control = new nym::daemon::MidiControl(
        service, mapping, [sink](const std::array<uint8_t, 3>& bytes) { sink->Send(bytes); });
    QString why;
    if (!midiPort->Open([control](const uint8_t* bytes, std::size_t n) { control->Feed(bytes, n); }, &why)) {
        std::fprintf(stderr, "nymd: COM%d: MIDI: %s; MIDI control is off\n", port, why.toLocal8Bit().constData());
        delete control;  // it would send to the port that goes now
        return;
    }
    keep = midiPort;
    std::fprintf(stderr, "nymd: COM%d: MIDI port \"NYM Control\" open\n", port);
}

int Usage(const char* why) {
    std::fprintf(stderr, "nymd: %s\n%s", why, kHelp);
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return kOk;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("nymd %s\n", NYM_VERSION);
            return kOk;
        }
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 1 || n > 20) return Usage("--port takes a number from 1 to 20");
            port = static_cast<int>(n);
            continue;
        }
        return Usage("unknown option or missing value");
    }
    if (port == 0) return Usage("--port N is needed");

    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "nymd: no session bus: %s\n", bus.lastError().message().toLocal8Bit().constData());
        return kFailure;
    }
    const QString name = nym::daemon::BusName(static_cast<uint16_t>(port));
    QDBusConnectionInterface* daemon = bus.interface();
    const auto claim = daemon->registerService(name, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
    if (!claim.isValid() || claim.value() != QDBusConnectionInterface::ServiceRegistered) {
        const QString owner = daemon->serviceOwner(name).value();
        const uint pid = daemon->servicePid(name).value();
        std::fprintf(stderr, "nymd: COM%d is already served by nymd pid %u (%s owns %s)\n", port, pid,
                     owner.toLocal8Bit().constData(), name.toLocal8Bit().constData());
        return kAlreadyServed;
    }

    std::shared_ptr<void> midiPort;  // destroyed after the service and its MIDI control
    nym::daemon::Service service(static_cast<uint16_t>(port));
    nym::daemon::BusApi::RegisterTypes();
    auto* api = new nym::daemon::BusApi(service);
    bus.registerObject(nym::daemon::kObjectPath, api,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                           QDBusConnection::ExportAllProperties);

    // Signals become a byte on a pipe, read by the event loop.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, stopPipe) != 0) return kFailure;
    QSocketNotifier stopNotifier(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&] {
        std::fprintf(stderr, "nymd: COM%d: stopping\n", port);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    std::fprintf(stderr, "nymd: COM%d: serving %s on the session bus\n", port, name.toLocal8Bit().constData());
    StartMidi(service, port, midiPort);
    service.Start();
    const int rc = app.exec();
    bus.unregisterObject(nym::daemon::kObjectPath);
    daemon->unregisterService(name);
    std::fprintf(stderr, "nymd: COM%d: stopped\n", port);
    return rc;
}
