#pragma once
// The stand-in for the editor until CQMXNymSoftGUIEditor lands: it loads the
// skin, takes its rectangle from the background (511), and shows the
// background with the about button (tag 165) and the about view (tag 167). It
// implements the same WindowClient seam, so that the editor replaces it in
// main.cpp by one line.
#include <memory>

#include "app/window_client.h"
#include "widgets/toolkit/control.h"

class QWidget;

namespace nym {

class AboutView;
class CQMXNymSoftGUIContainer;

class BackgroundEditor final : public WindowClient, public toolkit::CControlListener {
public:
    BackgroundEditor();
    ~BackgroundEditor() override;

    void CreateControlSet(int mode) override;
    bool Open(MainWindow& window) override;
    QRect Rect() const override { return rect_; }
    void Idle() override {}
    bool QuitRequested() const override { return false; }
    void Close() override;

    // Tag 165 with value 1 opens the about view; tag 167 with value 0 closes it.
    void valueChanged(toolkit::CControl* control) override;

    void OpenAbout();
    void CloseAbout();
    AboutView* About() const { return about_; }  // null until first opened

private:
    std::unique_ptr<CQMXNymSoftGUIContainer> skin_;
    QRect rect_;
    QWidget* frame_ = nullptr;   // owned by the window's frame parent until Close
    AboutView* about_ = nullptr; // a child of the frame, made on first open
};

}  // namespace nym
