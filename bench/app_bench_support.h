#pragma once
// What the benchmarks that drive the whole application share: message boxes
// that wait for nobody, and a loop that runs the window until a condition.
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include "storage/messages.h"

class QWidget;

namespace nym::bench {

// No box may wait for a person here: each one is printed and closed.
class PrintedMessages final : public nym::Messages {
public:
    PrintedMessages() : previous_(nym::InstallMessages(this)) {}
    ~PrintedMessages() override { nym::InstallMessages(previous_); }
    PrintedMessages(const PrintedMessages&) = delete;
    PrintedMessages& operator=(const PrintedMessages&) = delete;
    int Show(QWidget*, const QString& caption, const QString& text, int, int, int) override {
        std::fprintf(stderr, "message box: %s / %s\n", qPrintable(caption), qPrintable(text));
        return nym::kAnswerNone;
    }

private:
    nym::Messages* previous_;
};

// Runs the event loop until done holds or timeoutMs passes. It sleeps
// between events as the application's own loop does, so that the timers and
// nym-sim have the cores; a timer of the caller's must wake it.
inline bool Spin(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace nym::bench
