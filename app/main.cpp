// nym-control: the program entry. Creates the main window on the
// editor, shows it and runs the event loop; Qt's --help and --version, and
// --screenshot FILE for running without a display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QThread>
#include <QTimer>

#include "storage/identity.h"
#include "app/main_window.h"
#include "app/vector_state.h"
#include "controller/nym_installer_dlg.h"
#include "app/nym_soft_gui_editor.h"
#include "panel/port_device.h"

namespace {

// The options, parsed before the QApplication exists, so that --help and
// --version print and exit without a display.
struct Options {
    QString screenshot;
    bool about = false;
};

Options ParseCommandLine(int argc, char** argv) {
    // A core application of its own: Qt's parser then prints the program's
    // name, and --help and --version print and exit without a display.
    int parseArgc = argc;
    QCoreApplication parsing(parseArgc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Control a network of NYM studio loudspeakers over a serial port."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Wait until the speakers are connected (or the demo runs, or "
                                                       "none were found), save the window as an image in <file>, print "
                                                       "a one-line summary and exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption about(QStringLiteral("about"), QStringLiteral("Open the about view at start."));
    parser.addOption(screenshot);
    parser.addOption(about);
    parser.process(parsing);  // --help, --version and unknown options print and exit here
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "nym-control: takes no arguments\nTry 'nym-control --help'.\n");
        std::exit(2);
    }
    return {parser.value(screenshot), parser.isSet(about)};
}

// What the screenshot waits for: the panel showing the network, the demo, or
// the search's end without speakers.
enum class Settled { kNo, kConnected, kNothingFound };

Settled SettledState(const CNymInstallerDlg* c) {
    if (!c) return Settled::kNo;
    if (c->ConnectionStep() == CNymInstallerDlg::kWaitUser) return Settled::kNothingFound;
    if (c->ConnectionStep() == CNymInstallerDlg::kRunning && c->IsConnected() && c->PresentSpeakers() > 0) return Settled::kConnected;
    return Settled::kNo;
}

QString Summary(const CNymInstallerDlg& c) {
    if (c.IsDemo()) return QStringLiteral("demo: %1 speakers").arg(c.PresentSpeakers());
    QString master = QStringLiteral("none");
    for (int32_t slot = 0; slot < kSpeakerSlots; ++slot)
        if (const CSpeakerData& r = c.Speaker(slot); r.present && r.master)
            master = QString::fromStdString(r.serialText);
    return QStringLiteral("connected: COM %1 (%2), %3 speakers, master serial %4")
        .arg(c.Settings().comPort)
        .arg(nym::PortDevice(c.Settings().comPort))
        .arg(c.PresentSpeakers())
        .arg(master);
}

}  // namespace

int main(int argc, char** argv) {
    // Name and organisation: QStandardPaths then agrees with the data folder
    // ($XDG_DATA_HOME/Morvane/NYM Control/), and the desktop finds the entry.
    nym::SetApplicationIdentity();
    const Options options = ParseCommandLine(argc, argv);

    QApplication app(argc, argv);
    nym::ClearUpperVectorState();
    nym::SetGuiIdentity();

    // The window, on creation the editor (skin, size), its control set,
    // open, timer 1; then show and run the loop until the window closes.
    auto owned = std::make_unique<nym::CQMXNymSoftGUIEditor>();
    nym::CQMXNymSoftGUIEditor* editor = owned.get();
    nym::MainWindow window(std::move(owned));
    if (options.about) editor->OpenAbout();

    int status = 0;
    QTimer settle;
    if (!options.screenshot.isEmpty()) {
        const QString file = options.screenshot;
        // `file` by value: the callback runs after this block has ended.
        window.OnFirstPaint([&window, &status, &settle, editor, file] {
            QObject::connect(&settle, &QTimer::timeout, [&window, &status, &settle, editor, file] {
                // Not inside a pause of the controller's tick: the panel is complete between ticks.
                if (QThread::currentThread()->loopLevel() > 1) return;
                const Settled state = SettledState(editor->Controller());
                if (state == Settled::kNo) return;
                settle.stop();
                window.FrameParent()->repaint();
                // The whole panel at its own size, also when the window scrolls it.
                const QPixmap image = window.FrameParent()->grab();
                if (!image.save(file)) {
                    std::fprintf(stderr, "nym-control: cannot save the screenshot to %s\n", qPrintable(file));
                    status = 1;
                } else if (state == Settled::kNothingFound) {
                    std::printf("no NYM speakers found\n");
                    std::fflush(stdout);
                } else {
                    std::printf("%s\n", qPrintable(Summary(*editor->Controller())));
                    std::fflush(stdout);
                }
                window.close();
            });
            settle.start(100);
        });
    } else if (qEnvironmentVariableIsSet("NYM_FIRST_PAINT_MARK")) {
        // For bench/app_startup.py: the time of the first paint.
        window.OnFirstPaint([] {
            // steady_clock is CLOCK_MONOTONIC, the clock the script starts from.
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-paint-ns %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stderr);
        });
    }
    window.show();
    const int code = QApplication::exec();
    return status != 0 ? status : code;
}
