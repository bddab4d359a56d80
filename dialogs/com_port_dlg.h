#pragma once
// CQMXComPortDlg: the panel shown while the speakers are searched for and when
// none answered. A passive view: the controller's connection sequence pushes
// its texts in and reads the pressed button once per tick (takeAction).
#include <cstdint>
#include <vector>

#include "controller/com_port_dialog_interface.h"
#include "widgets/toolkit/control.h"
#include "widgets/toolkit/view_container.h"

namespace nym {

class CKickTextButton;
namespace toolkit {
class COptionMenu;
class CTextLabel;
}  // namespace toolkit

class CQMXComPortDlg final : public toolkit::CControlListener,
                             public toolkit::CViewContainer,
                             public CQMXComPortDlgInterface {
public:
    static constexpr int kPortMenuTag = 6;
    static constexpr int kPorts = 19;

    // `background` (bitmap 253), `buttonFace` (307) and `picture` (251) may be null.
    CQMXComPortDlg(QWidget* parent, const QRect& rect, const QPixmap* background, const QPixmap* buttonFace,
                   const QPixmap* picture);

    void show() override;
    void hide() override;
    void setScanPort(int32_t port) override;
    void setNotFoundMode(bool notFound) override;
    void setSearchOutcome(const SearchOutcome& outcome) override;
    void setSelectedPort(int32_t port) override;
    int32_t getSelectedPort() const override { return selectedPort_; }
    int32_t takeAction() override;

    void valueChanged(toolkit::CControl* control) override;

    QString Title() const;
    QString Status() const;

private:
    int32_t action_ = 0;
    int32_t selectedPort_ = 0;
    toolkit::CTextLabel* title_ = nullptr;
    toolkit::CTextLabel* status_ = nullptr;
    toolkit::CTextLabel* portLabel_ = nullptr;
    toolkit::COptionMenu* portMenu_ = nullptr;
    QWidget* picture_ = nullptr;
    // Shown only in the not-found form: Demo, Demo/Surround, Rescan, Exit, Software...
    std::vector<CKickTextButton*> buttons_;
};

}  // namespace nym
