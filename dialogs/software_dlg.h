#pragma once
// CQMXSoftwareDlg: a small panel to load software on a chosen port outside
// the normal connection: a firmware tab, a port menu "Com 1".."Com 19" and
// "Exit". The controller opens it from the COM port dialog's "Software..."
// and polls its action while it is open.
#include <cstdint>

#include "controller/com_port_dialog_interface.h"
#include "widgets/toolkit/control.h"
#include "widgets/toolkit/view_container.h"

namespace nym {

class CKickTextButton;
class CQMXGUIContainerInterface;
class SpeakerFirmwareTab;
namespace toolkit {
class COptionMenu;
}

class CQMXSoftwareDlg : public toolkit::CControlListener, public toolkit::CViewContainer, public CQMXSoftwareDlgInterface {
public:
    enum Tag : int { kTagExit = 1, kTagPort = 3 };
    static constexpr int kPorts = 19;
    static constexpr int kWidth = 744;
    static constexpr int kHeight = 376;

    // Hidden until opened. `skin` as for the firmware tab (may be null).
    CQMXSoftwareDlg(QWidget* parent, const QRect& rect, const CQMXGUIContainerInterface* skin);

    // The engine instance the tab works on (a new one after every rescan).
    void setEngineHandle(int32_t handle);
    // Selects "Com n" and passes n to the tab.
    void setPort(int32_t port);

    // CQMXSoftwareDlgInterface.
    bool isOpen() const override { return isVisible(); }
    void open(int32_t port) override;
    void hide() override;
    // 1 after "Exit", 2 when an upload has finished first; then 0 (read-and-clear).
    int32_t takeAction() override;
    void tick() override;

    void valueChanged(toolkit::CControl* control) override;

    SpeakerFirmwareTab* firmwareTab() const { return tab_; }
    CKickTextButton* exitButton() const { return exit_; }
    toolkit::COptionMenu* portMenu() const { return portMenu_; }

private:
    int32_t action_ = 0;
    CKickTextButton* exit_ = nullptr;
    toolkit::COptionMenu* portMenu_ = nullptr;
    SpeakerFirmwareTab* tab_ = nullptr;
};

}  // namespace nym
