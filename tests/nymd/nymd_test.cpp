// nymd as a user runs it: the program on a private session bus, the speakers
// simulated on a pseudo-terminal, clients on the bus (QtDBus and gdbus).
#include <signal.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/sim_link.h"
#include "tests/support/temp_dir.h"

// Failures show Qt's texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace nym::test {
namespace {

constexpr char kService[] = "org.nymcontrol.Speakers.COM7";
constexpr char kPath[] = "/org/nymcontrol/Speakers";
constexpr char kInterface[] = "org.nymcontrol.Speakers1";
constexpr int kCom = 7;

// Waits, serving Qt's events (the bus clients' signals), until done holds.
bool Until(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace

// Keeps every signal it is handed.
class Recorder : public QObject {
    Q_OBJECT
public:
    std::vector<QDBusMessage> messages;
    bool Has(const QString& member, const QVariantList& args) const {
        for (const QDBusMessage& m : messages)
            if (m.member() == member && m.arguments() == args) return true;
        return false;
    }
    // A PropertiesChanged that carries the property with this value.
    bool HasProperty(const QString& property, const QVariant& value) const {
        for (const QDBusMessage& m : messages) {
            if (m.member() != "PropertiesChanged" || m.arguments().size() != 3) continue;
            const auto changed = qdbus_cast<QVariantMap>(m.arguments().at(1));
            if (changed.contains(property) && changed.value(property) == value) return true;
        }
        return false;
    }
public slots:
    void Take(const QDBusMessage& message) { messages.push_back(message); }
};

namespace {

// A private session bus for the whole program, as `dbus-daemon --session` gives it.
// A child is killed when the test program ends, even by a crash, so that no
// nymd is left retrying a port path that a later pseudo-terminal reuses.
void DiesWithTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

class PrivateBus {
public:
    static PrivateBus& Get() {
        static PrivateBus bus;
        return bus;
    }
    const QString& Address() const { return address_; }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }

private:
    PrivateBus() {
        DiesWithTest(daemon_);
        daemon_.start("dbus-daemon", {"--session", "--print-address=1", "--nofork"});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    QProcess daemon_;
    QString address_;
};

int argc = 1;
char name[] = "nymd_test";
char* argv[] = {name, nullptr};

class Nymd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        ASSERT_FALSE(PrivateBus::Get().Address().isEmpty()) << "dbus-daemon gave no address";
        net = std::make_unique<SimHarness>("5.1");
        ASSERT_TRUE(net->Started());
        Plug(*net);
        ASSERT_TRUE(StartNymd(nymd));
        a = Client("a");
        b = Client("b");
        ASSERT_TRUE(Until([&] { return Property(a, "Online").toBool(); })) << Log(nymd);
        net->Sim().ClearReceived();
    }

    void TearDown() override {
        for (QProcess* p : {&nymd, &second}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            p->waitForFinished(5000);
        }
        QDBusConnection::disconnectFromBus("a");
        QDBusConnection::disconnectFromBus("b");
    }

    // The adapter's stable name (as udev gives one) now leads to this network.
    void Plug(SimHarness& network) {
        std::filesystem::remove(device);
        std::filesystem::create_symlink(network.DevicePath(), device);
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Get().Address());
        env.insert(QString("NYM_COM%1").arg(kCom), QString::fromStdString(device));
        env.insert("NYM_DATA_DIR", QString::fromStdString(dir.File("data")));
        return env;
    }

    bool StartNymd(QProcess& process, int com = kCom) {
        process.setProcessEnvironment(Environment());
        DiesWithTest(process);
        process.start(NYMD_PROGRAM, {"--port", QString::number(com)});
        return process.waitForStarted();
    }

    static std::string Log(QProcess& process) { return process.readAllStandardError().toStdString(); }

    static QDBusConnection Client(const QString& id) {
        return QDBusConnection::connectToBus(PrivateBus::Get().Address(), id);
    }

    static QDBusMessage Call(QDBusConnection& bus, const QString& method, const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(args);
        return bus.call(call, QDBus::Block, 15000);
    }

    static QVariant Property(QDBusConnection& bus, const QString& property) {
        QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
        get.setArguments({QString(kInterface), property});
        const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }

    static void Listen(QDBusConnection& bus, Recorder& recorder, const QStringList& signalNames) {
        for (const QString& signal : signalNames)
            ASSERT_TRUE(bus.connect(kService, kPath, kInterface, signal, &recorder, SLOT(Take(QDBusMessage))));
    }

    // The set frames the speakers received, once count of them have come.
    std::vector<Bytes> SetFrames(std::size_t count) {
        std::vector<Bytes> frames;
        Until([&] {
            frames = ReceivedFrames(net->Sim(), 'a');
            return frames.size() >= count;
        });
        return frames;
    }

    TempDir dir;
    std::string device = dir.File("ttyNYM");
    std::unique_ptr<SimHarness> net;
    QProcess nymd;
    QProcess second;
    QDBusConnection a{QString()};
    QDBusConnection b{QString()};
};

TEST_F(Nymd, SpeakersPropertyListsTheNetworkWithRolesAndSerials) {
    const auto speakers = qdbus_cast<QList<QVariantMap>>(Property(b, "Speakers"));
    ASSERT_EQ(speakers.size(), 6);
    const int roles[] = {1, 2, 3, 4, 5, 6};
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(speakers[slot]["slot"].toInt(), slot);
        EXPECT_EQ(speakers[slot]["role"].toInt(), roles[slot]);
        EXPECT_EQ(speakers[slot]["serial"].toInt(), 2010001 + slot);
    }
    EXPECT_EQ(speakers[0]["roleName"].toString(), "L Front");
    EXPECT_TRUE(speakers[0]["master"].toBool());
    EXPECT_EQ(Property(a, "Port").toInt(), kCom);
}

TEST_F(Nymd, EachClientSeesTheOthersChangeOnTheWireAndAsASignal) {
    Recorder heardByA, heardByB;
    Listen(a, heardByA, {"LevelChanged", "MuteChanged"});
    Listen(b, heardByB, {"LevelChanged", "MuteChanged"});
    ASSERT_TRUE(b.connect(kService, kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", &heardByB,
                          SLOT(Take(QDBusMessage))));

    ASSERT_EQ(Call(a, "SetLevel", {-12.5}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 0, 125)});
    EXPECT_TRUE(Until([&] { return heardByB.Has("LevelChanged", {-12.5}); }));
    EXPECT_TRUE(heardByA.Has("LevelChanged", {-12.5}));
    EXPECT_TRUE(Until([&] { return heardByB.HasProperty("Level", -12.5); }));
    EXPECT_DOUBLE_EQ(Property(b, "Level").toDouble(), -12.5);

    net->Sim().ClearReceived();
    ASSERT_EQ(Call(b, "Mute", {4}).type(), QDBusMessage::ReplyMessage);  // slot 4: L Sur, role 5
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 9, 1 << 4)});
    EXPECT_TRUE(Until([&] { return heardByA.Has("MuteChanged", {4, true}); }));
    EXPECT_EQ(qdbus_cast<QList<int>>(Property(a, "Muted")), QList<int>{4});
}

TEST_F(Nymd, ChangesOnASpeakersFrontPanelAreSignalled) {
    Recorder heard;
    Listen(a, heard, {"LevelChanged", "MuteChanged"});
    ASSERT_TRUE(net->Sim().Knob(0, 0, 300));
    EXPECT_TRUE(Until([&] { return heard.Has("LevelChanged", {-30.0}); }));
    EXPECT_DOUBLE_EQ(Property(b, "Level").toDouble(), -30.0);
    ASSERT_TRUE(net->Sim().Knob(0, 9, 1 << 2));  // the centre muted there
    EXPECT_TRUE(Until([&] { return heard.Has("MuteChanged", {2, true}); }));
    EXPECT_EQ(qdbus_cast<QList<int>>(Property(b, "Muted")), QList<int>{2});
}

TEST_F(Nymd, SoloMutesEveryOtherSpeakerAndClearingRestoresTheirOwnMutes) {
    ASSERT_EQ(Call(a, "Mute", {2}).type(), QDBusMessage::ReplyMessage);  // the centre, role 3
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 9, 1 << 2)});
    net->Sim().ClearReceived();
    ASSERT_EQ(Call(b, "Solo", {4}).type(), QDBusMessage::ReplyMessage);  // L Sur: all but role 5 muted
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 9, 0b101111)});
    EXPECT_EQ(qdbus_cast<QList<int>>(Property(a, "Soloed")), QList<int>{4});
    net->Sim().ClearReceived();
    ASSERT_EQ(Call(a, "ClearSolos").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 9, 1 << 2)});
    EXPECT_TRUE(Until([&] { return qdbus_cast<QList<int>>(Property(a, "Soloed")).isEmpty(); }));
}

TEST_F(Nymd, ParametersByNameAndPresetsReachTheWire) {
    ASSERT_EQ(Call(a, "SetParameter", {"delay", 4, "0.4"}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(4, 18, 40)});
    EXPECT_EQ(Call(b, "GetParameter", {"delay", 4}).arguments().value(0).toString(), "0.40 m");
    net->Sim().ClearReceived();
    ASSERT_EQ(Call(a, "StorePreset", {4}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 11, 4)});
    EXPECT_TRUE(Until([&] { return Property(b, "CurrentPreset").toInt() == 4; }));
}

TEST_F(Nymd, BadCallsGiveClearErrorsAndSendNothing) {
    struct Case {
        const char* method;
        QVariantList args;
        const char* error;
    };
    const QString invalid = "org.nymcontrol.Speakers1.Error.InvalidArgument";
    const std::vector<Case> cases = {
        {"SetLevel", {12.5}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"SetLevel", {-100.5}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"SetLevel", {std::numeric_limits<double>::quiet_NaN()}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"StepLevel", {-200.0}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"SelectLevelSource", {4}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"Mute", {18}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"Solo", {-1}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"Mute", {9}, "org.nymcontrol.Speakers1.Error.NoSpeaker"},
        {"RecallPreset", {0}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"RecallPreset", {33}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"StorePreset", {16}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"NamePreset", {3, "   "}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"NamePreset", {3, "sixteen chars ok"}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"NamePreset", {3, QString::fromUtf8("caf\u00e9")}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"SetParameter", {"loudness", 0, "1"}, "org.nymcontrol.Speakers1.Error.UnknownParameter"},
        {"SetParameter", {"volume", 0, "loud"}, "org.nymcontrol.Speakers1.Error.InvalidArgument"},
        {"SetParameter", {"delay", 9, "1"}, "org.nymcontrol.Speakers1.Error.NoSpeaker"},
        {"Frobnicate", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"SetLevel", {"-10"}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply = Call(a, c.method, c.args);
        SCOPED_TRACE(QString("%1(%2)").arg(c.method, c.args.value(0).toString()).toStdString());
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.error);
        EXPECT_FALSE(reply.errorMessage().isEmpty());
    }
    // A good call after them: its frame is the only one.
    ASSERT_EQ(Call(a, "SetLevel", {-1.0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 0, 10)});
    EXPECT_EQ(nymd.state(), QProcess::Running);
}

TEST_F(Nymd, AClientVanishingMidCallDoesNotHurtTheService) {
    net->Sim().DropReplies(1000);  // the read waits for its bound
    QProcess client;
    client.setProcessEnvironment(Environment());
    client.start("gdbus", {"call", "--session", "--dest", kService, "--object-path", kPath, "--method",
                           QString(kInterface) + ".ReadAll", "--timeout", "30"});
    ASSERT_TRUE(client.waitForStarted());
    // The service asked every speaker: the call is under way.
    ASSERT_TRUE(Until([&] { return net->Sim().Received().size() >= 6; }));
    client.kill();
    client.waitForFinished();
    // A second read joins the first and ends with it, after the answer to the gone client.
    const QDBusMessage read = Call(b, "ReadAll");
    EXPECT_EQ(read.errorName(), "org.nymcontrol.Speakers1.Error.NoReply");
    net->Sim().DropReplies(0);
    net->Sim().ClearReceived();
    ASSERT_EQ(Call(a, "SetLevel", {-6.0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(SetFrames(1), std::vector<Bytes>{SetFrame(0, 0, 60)});
    EXPECT_EQ(Call(a, "ReadAll").type(), QDBusMessage::ReplyMessage);
}

TEST_F(Nymd, TheAdapterVanishingAndReturningTakesTheServiceOfflineAndBack) {
    Recorder heard;
    Listen(a, heard, {"OnlineChanged"});
    net->Sim().Vanish();
    ASSERT_TRUE(Until([&] { return heard.Has("OnlineChanged", {false}); })) << Log(nymd);
    EXPECT_EQ(Call(a, "SetLevel", {-3.0}).errorName(), "org.nymcontrol.Speakers1.Error.Offline");

    auto again = std::make_unique<SimHarness>("5.1");
    ASSERT_TRUE(again->Started());
    Plug(*again);
    ASSERT_TRUE(Until([&] { return heard.Has("OnlineChanged", {true}); })) << Log(nymd);
    EXPECT_TRUE(Property(b, "Online").toBool());
    again->Sim().ClearReceived();
    ASSERT_EQ(Call(b, "SetLevel", {-3.0}).type(), QDBusMessage::ReplyMessage);
    std::vector<Bytes> frames;
    EXPECT_TRUE(Until([&] { return !(frames = ReceivedFrames(again->Sim(), 'a')).empty(); }));
    EXPECT_EQ(frames, std::vector<Bytes>{SetFrame(0, 0, 30)});
    EXPECT_TRUE(ReceivedFrames(net->Sim(), 'a').empty());
}

TEST_F(Nymd, ASecondNymdOnThePortRefusesNamingTheFirst) {
    ASSERT_TRUE(StartNymd(second));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 3);
    const std::string why = Log(second);
    EXPECT_NE(why.find("pid " + std::to_string(nymd.processId())), std::string::npos) << why;
    EXPECT_NE(why.find(kService), std::string::npos) << why;
    EXPECT_EQ(nymd.state(), QProcess::Running);
    EXPECT_TRUE(Property(a, "Online").toBool());
}

TEST_F(Nymd, AFaultyMidiMappingIsNamedByLineAndTheServiceRunsWithoutMidi) {
    dir.Write("data/MidiMapping.txt", "level cc 1 7\nmute-all cc 17 20\n");
    ASSERT_TRUE(StartNymd(second, kCom + 1));  // a port without speakers
    std::string log;
    ASSERT_TRUE(Until([&] { return (log += Log(second)).find("MIDI control is off") != std::string::npos; })) << log;
    EXPECT_NE(log.find("MidiMapping.txt:2: channel '17' is not 1 to 16"), std::string::npos) << log;
    EXPECT_EQ(second.state(), QProcess::Running);
}

TEST_F(Nymd, StopsCleanlyOnSigtermAndSigint) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        if (signal == SIGINT) {
            ASSERT_TRUE(StartNymd(nymd));
            ASSERT_TRUE(Until([&] { return Property(a, "Online").toBool(); }));
        }
        ::kill(static_cast<pid_t>(nymd.processId()), signal);
        ASSERT_TRUE(nymd.waitForFinished(10000));
        EXPECT_EQ(nymd.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(nymd.exitCode(), 0);
        EXPECT_NE(Log(nymd).find("stopped"), std::string::npos);
        // The bus name and the port are free again.
        EXPECT_FALSE(a.interface()->isServiceRegistered(kService).value());
        EXPECT_TRUE(Until([&] { return !net->Sim().HostConnected(); }));
    }
}

}  // namespace
}  // namespace nym::test

#include "nymd_test.moc"
