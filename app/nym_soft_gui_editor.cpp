#include "app/nym_soft_gui_editor.h"

#include <QTimer>

#include "app/about_view.h"
#include "app/main_window.h"
#include "controller/nym_installer_dlg.h"
#include "model/panel_tags.h"
#include "model/param_info.h"
#include "panel/ctrl_set.h"
#include "skin/skin_container.h"
#include "skin/skin_ids.h"
#include "skin/skin_layout.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_edit.h"

namespace nym {
namespace {

// One skin for all editors; the last editor to go takes it with it.
std::weak_ptr<CQMXNymSoftGUIContainer> g_skin;

std::shared_ptr<CQMXNymSoftGUIContainer> SharedSkin() {
    if (auto skin = g_skin.lock()) return skin;
    auto skin = std::make_shared<CQMXNymSoftGUIContainer>();
    skin->LoadSkin();
    g_skin = skin;
    return skin;
}

}  // namespace

CQMXNymSoftGUIEditor::CQMXNymSoftGUIEditor() : skin_(SharedSkin()) {
    if (const QPixmap* background = skin_->Bitmap(skin::kBackground))
        rect_ = QRect(QPoint(0, 0), background->deviceIndependentSize().toSize());
}

CQMXNymSoftGUIEditor::~CQMXNymSoftGUIEditor() {
    Close();
    destroyControlSets();
}

void CQMXNymSoftGUIEditor::CreateControlSet(int mode) {
    mode_ = mode;
    registry_ = std::make_unique<CQMXNymSoftParamInfo>(mode);
    auto set = std::make_unique<CQMXNymSoftCtrlSet>(this, *skin_, *registry_, mode);
    ctrlSet_ = set.get();
    ctrlSets_[0] = std::move(set);
}

void CQMXNymSoftGUIEditor::destroyControlSets() {
    ctrlSet_ = nullptr;
    ctrlSets_.clear();
}

bool CQMXNymSoftGUIEditor::Open(MainWindow& window) {
    if (!ctrlSet_) return false;
    window_ = &window;
    frame_ = ctrlSet_->rootView();
    frame_->setParent(window.FrameParent());
    frame_->move(0, 0);
    frame_->show();
    // The about view's close control (tag 167) reports to this editor, like every control.
    const skin::LayoutRect place = skin_->Layout(skin::kLayoutAboutView);
    // Its bitmap is decoded when it is first opened; its header gives the size.
    about_ = new AboutView(frame_, QPoint((place.left + place.right) / 2, (place.top + place.bottom) / 2),
                           skin_->BitmapSize(skin::kAboutBackground), skin_->LateBitmap(skin::kAboutBackground),
                           skin_->Bitmap(skin::kDialogButton), this);
    about_->hide();
    controller_ = std::make_unique<CNymInstallerDlg>(*ctrlSet_, window.Timer());
    ctrlSet_->setController(controller_.get());
    return true;
}

void CQMXNymSoftGUIEditor::Idle() {
    if (!controller_) return;
    controller_->Tick();
    if (!ctrlSet_) return;
    // The parameter box whose list is open: the fader then works as its wheel.
    CQMXParamBox* open = ctrlSet_->openParamBox();
    if (open && !open->isListOpen()) ctrlSet_->setOpenParamBox(nullptr);
    if (!ctrlSet_->openParamBox())
        for (CQMXParamBox* box : ctrlSet_->paramBoxes())
            if (box->isListOpen()) ctrlSet_->setOpenParamBox(box);
    ctrlSet_->refreshStatus();
}

void CQMXNymSoftGUIEditor::IdleWhileBlocked() {
    // The controller's flags may be behind the engine then (a tab's upload or
    // question holds the tick off); the status line reads the engine too.
    if (ctrlSet_ && controller_) ctrlSet_->refreshStatus();
}

bool CQMXNymSoftGUIEditor::QuitRequested() const { return controller_ && controller_->ShouldQuit(); }

bool CQMXNymSoftGUIEditor::NeedsTicks() const { return !controller_ || controller_->NeedsTicks(); }

void CQMXNymSoftGUIEditor::Close() {
    if (ctrlSet_) ctrlSet_->setController(nullptr);
    controller_.reset();
    if (frame_) {
        delete about_;
        about_ = nullptr;
        frame_->hide();
        frame_->setParent(nullptr);  // the control set keeps its views until it goes
        frame_ = nullptr;
    }
}

void CQMXNymSoftGUIEditor::setParameter(int index, float value) {
    if (frame_ && ctrlSet_) ctrlSet_->displayUpdate(index, value);
}

void CQMXNymSoftGUIEditor::OpenAbout() {
    if (!about_) return;
    about_->show();
    about_->raise();
    about_->setFocus();
}

void CQMXNymSoftGUIEditor::CloseAbout() {
    if (about_) about_->hide();
}

void CQMXNymSoftGUIEditor::valueChanged(toolkit::CControl* control) {
    const int32_t t = control->getTag();
    const float value = control->getValue();
    CQMXParamBox* box = ctrlSet_ ? ctrlSet_->openParamBox() : nullptr;
    if (t == tag::kFader && box) {
        // The fader turns the open box's value; its change goes out under the box's tag.
        box->setNormalizedValue(value);
        ctrlSet_->setControlText(tag::kLevelEntry, box->getText());
        if (toolkit::CControl* linked = box->getLinkedControl(); linked && controller_)
            controller_->ParameterDispatch(box->getTag(), linked->getValue());
        return;
    }
    if (t == AboutView::kOpenTag || t == AboutView::kCloseTag) {
        if (t == AboutView::kOpenTag && value == 1.0F) OpenAbout();
        if (t == AboutView::kCloseTag && value == 0.0F) CloseAbout();
        return;
    }
    if (!ctrlSet_) return;
    // A change that came without a click or key (a screen reader's action) may need a tick too.
    if (window_) window_->WakeTimer();
    ctrlSet_->valueChanged(control);
    if (controller_ && ctrlSet_->dispatches(control)) controller_->ParameterDispatch(t, control->getValue());
}

}  // namespace nym
