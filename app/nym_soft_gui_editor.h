#pragma once
// CQMXNymSoftGUIEditor: what the main window drives. It owns the panel (the
// control set with its frame), the parameter registry and the engine
// controller, runs the controller on every tick of timer 1 and hears every
// control change: the panel's own part first, then the controller's dispatch.
#include <map>
#include <memory>

#include "app/window_client.h"
#include "widgets/toolkit/control.h"

class CNymInstallerDlg;
class QWidget;

namespace nym {

class AboutView;
class CQMXNymSoftCtrlSet;
class CQMXNymSoftGUIContainer;
class CQMXNymSoftParamInfo;

class CQMXNymSoftGUIEditor final : public WindowClient, public toolkit::CControlListener {
public:
    // Loads the shared skin (the first editor creates it) and takes the
    // rectangle from the background bitmap 511.
    CQMXNymSoftGUIEditor();
    ~CQMXNymSoftGUIEditor() override;
    CQMXNymSoftGUIEditor(const CQMXNymSoftGUIEditor&) = delete;
    CQMXNymSoftGUIEditor& operator=(const CQMXNymSoftGUIEditor&) = delete;

    void CreateControlSet(int mode) override;
    bool Open(MainWindow& window) override;
    QRect Rect() const override { return rect_; }
    void Idle() override;
    void IdleWhileBlocked() override;
    bool QuitRequested() const override;
    bool NeedsTicks() const override;
    void Close() override;

    // A value from outside for the panel's display update.
    void setParameter(int index, float value);
    // Every control change of the panel.
    void valueChanged(toolkit::CControl* control) override;

    void OpenAbout();
    void CloseAbout();

    CNymInstallerDlg* Controller() const { return controller_.get(); }
    AboutView* About() const { return about_; }
    const CQMXNymSoftGUIContainer& Skin() const { return *skin_; }

private:
    void destroyControlSets();

    std::shared_ptr<CQMXNymSoftGUIContainer> skin_;
    QRect rect_;
    int mode_ = -1;
    std::unique_ptr<CQMXNymSoftParamInfo> registry_;
    std::map<int, std::unique_ptr<CQMXNymSoftCtrlSet>> ctrlSets_;
    CQMXNymSoftCtrlSet* ctrlSet_ = nullptr;
    std::unique_ptr<CNymInstallerDlg> controller_;
    QWidget* frame_ = nullptr;  // the control set's root while open
    MainWindow* window_ = nullptr;  // the window it is open on
    AboutView* about_ = nullptr;
};

}  // namespace nym
