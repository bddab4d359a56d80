#include "controller_fixture.h"

#include <QTest>

namespace nym::test {

ControllerTest::ControllerTest() {
    if (qEnvironmentVariableIsSet("NYM_DATA_DIR")) savedDataDir_ = qgetenv("NYM_DATA_DIR");
    qputenv("NYM_DATA_DIR", QByteArray::fromStdString(dir.Path()));
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        ++ticks;
        if (controller) controller->Tick();
    });
}

ControllerTest::~ControllerTest() {
    timer.stop();
    controller.reset();
    if (savedDataDir_)
        qputenv("NYM_DATA_DIR", *savedDataDir_);
    else
        qunsetenv("NYM_DATA_DIR");
}

void ControllerTest::StartNetwork(const std::string& builtin, int com) {
    net = std::make_unique<SimHarness>(builtin);
    net->ExportAs(com);
}

void ControllerTest::Start() {
    controller = std::make_unique<CNymInstallerDlg>(panel, &timer);
    timer.start();
}

bool ControllerTest::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

bool ControllerTest::WaitTicks(int count) {
    const int until = ticks + count;
    return WaitFor([&] { return ticks >= until; });
}

bool ControllerTest::StartConnected() {
    Start();
    // Connected, every speaker read, and a tick has run since.
    if (!WaitFor([&] { return controller->IsConnected() && controller->PresentSpeakers() > 0; }, std::chrono::milliseconds(20000)))
        return false;
    return WaitTicks(3);
}

}  // namespace nym::test
