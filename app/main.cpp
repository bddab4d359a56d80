// nym-control: the program entry. Creates the main window on the
// editor, shows it and runs the event loop; Qt's --help and --version, and
// --screenshot FILE for running without a display.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPixmap>

#include "app/background_editor.h"
#include "app/main_window.h"
#include "app/identity.h"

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
                                        QStringLiteral("Render the window, save it as an image in <file> after its "
                                                       "first paint, and exit."),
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

}  // namespace

int main(int argc, char** argv) {
    // Name and organisation: QStandardPaths then agrees with the data folder
    // ($XDG_DATA_HOME/Morvane/NYM Control/), and the desktop finds the entry.
    nym::SetApplicationIdentity();
    const Options options = ParseCommandLine(argc, argv);

    QApplication app(argc, argv);
    nym::SetGuiIdentity();

    // The window, on creation the editor (skin, size), its control set,
    // open, timer 1; then show and run the loop until the window closes.
    auto editor = std::make_unique<nym::BackgroundEditor>();
    nym::BackgroundEditor* stand_in = editor.get();
    nym::MainWindow window(std::move(editor));
    if (options.about) stand_in->OpenAbout();

    int status = 0;
    if (!options.screenshot.isEmpty()) {
        const QString file = options.screenshot;
        window.OnFirstPaint([&window, &status, file] {
            // The whole panel at its own size, also when the window scrolls it.
            const QPixmap image = window.FrameParent()->grab();
            if (!image.save(file)) {
                std::fprintf(stderr, "nym-control: cannot save the screenshot to %s\n", qPrintable(file));
                status = 1;
            }
            window.close();
        });
    } else if (qEnvironmentVariableIsSet("NYM_FIRST_PAINT_MARK")) {
        // For bench/app_startup.py: the monotonic time of the first paint.
        window.OnFirstPaint([] {
            std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(QElapsedTimer().msecsSinceReference()));
            std::fflush(stderr);
        });
    }
    window.show();
    const int code = QApplication::exec();
    return status != 0 ? status : code;
}
