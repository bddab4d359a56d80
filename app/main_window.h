#pragma once
// The main window: one fixed-size window titled "NYM Control",
// timer 1 at 20 ms driving the editor, and the shut-down paths.
#include <functional>
#include <memory>

#include <QTimer>
#include <QWidget>

#include "app/window_client.h"

class QScrollArea;

namespace nym {

class MainWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerPeriodMs = 20;  // timer 1
    static constexpr int kMinimumClientSize = 100;

    // Runs the start-up on window creation on `client`: control set for mode 0,
    // open on this window, size from the client's rectangle (at least 100 x 100),
    // timer 1 at 20 ms. The window is not shown yet.
    explicit MainWindow(std::unique_ptr<WindowClient> client, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Where the editor creates its frame: a widget of the client size inside
    // the window (moved into a scroll area when the screen is smaller than the
    // panel, so that all of it stays reachable at its own size).
    QWidget* FrameParent() const { return frameHost_; }
    // The client size taken from the editor's rectangle.
    QSize ClientSize() const { return clientSize_; }
    // True when the screen is too small and the panel scrolls.
    bool Scrolls() const { return scroll_ != nullptr; }

    // Timer 1, for the controller's reconnect prompt.
    bool TimerActive() const { return timer_.isActive(); }
    // Starts timer 1 again if it sleeps because nothing needed it; a timer
    // someone else stopped (a prompt) stays stopped.
    void WakeTimer();
    QTimer* Timer() { return &timer_; }
    int TimerPeriod() const { return timer_.interval(); }

    // Called once, right after the window's first paint has been done.
    void OnFirstPaint(std::function<void()> callback) { firstPaint_ = std::move(callback); }

    // The process-wide main window (null when none), the owner of message boxes.
    static MainWindow* Instance();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Tick();
    void CloseEditor();
    void FitToScreen();

    std::unique_ptr<WindowClient> client_;
    QTimer timer_;
    QTimer blockedTick_;  // active only while a tick runs
    QScrollArea* scroll_ = nullptr;  // only while the screen is too small for the panel
    QWidget* frameHost_ = nullptr;
    QSize clientSize_;
    bool inTick_ = false;
    bool closePending_ = false;
    std::function<void()> firstPaint_;
    bool painted_ = false;
    bool asleep_ = false;  // timer 1 stopped because the client needed no ticks
};

}  // namespace nym
