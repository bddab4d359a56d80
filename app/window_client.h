#pragma once
// The seam between the main window and the editor: what the window asks of
// the object it drives. CQMXNymSoftGUIEditor implements it; tests drive the
// window with scripted ones.
#include <QRect>

namespace nym {

class MainWindow;

class WindowClient {
public:
    virtual ~WindowClient() = default;
    // Build the control set of `mode` (the window asks for mode 0).
    virtual void CreateControlSet(int mode) = 0;
    // Open on the window: create the frame (a child of window.FrameParent())
    // and whatever hangs on it (the controller). False when that fails.
    virtual bool Open(MainWindow& window) = 0;
    // The editor's rectangle: (0, 0) and the background bitmap's size.
    virtual QRect Rect() const = 0;
    // One tick of timer 1.
    virtual void Idle() = 0;
    // Every 20 ms while Idle is still running (a blocking call or a question
    // box inside it processes events): only what must stay true on screen
    // meanwhile, such as the status line.
    virtual void IdleWhileBlocked() {}
    // Asked after every Idle: true once the controller has reached its closing
    // state (the COM port dialog's "Exit"); the window then ends the program.
    virtual bool QuitRequested() const = 0;
    // Asked after every Idle: false when nothing waits for timer 1 (no link,
    // no search, no pending read or save). The window then stops the timer
    // until the user acts or WakeTimer is called.
    virtual bool NeedsTicks() const { return true; }
    // Take the frame away and delete the controller. Called once, before deletion.
    virtual void Close() = 0;
};

}  // namespace nym
