#include "app/background_editor.h"

#include <QPixmap>

#include "app/about_view.h"
#include "app/main_window.h"
#include "panel/skin_container.h"
#include "panel/skin_ids.h"
#include "panel/skin_layout.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/view_container.h"

namespace nym {
namespace {

QRect ToQRect(const skin::LayoutRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

BackgroundEditor::BackgroundEditor() : skin_(std::make_unique<CQMXNymSoftGUIContainer>()) {
    skin_->LoadSkin();
    // The rectangle is the background bitmap's size.
    if (const QPixmap* background = skin_->Bitmap(skin::kBackground))
        rect_ = QRect(QPoint(0, 0), background->deviceIndependentSize().toSize());
}

BackgroundEditor::~BackgroundEditor() { Close(); }

void BackgroundEditor::CreateControlSet(int) {}

bool BackgroundEditor::Open(MainWindow& window) {
    const QSize size = rect_.size().expandedTo(QSize(MainWindow::kMinimumClientSize, MainWindow::kMinimumClientSize));
    auto* frame = new toolkit::CViewContainer(window.FrameParent(), QRect(QPoint(0, 0), size),
                                              skin_->Bitmap(skin::kBackground));
    frame->setObjectName(QStringLiteral("Panel"));
    if (!skin_->Bitmap(skin::kBackground)) frame->setBackgroundColor(QColor(0x10, 0x12, 0x15));
    frame_ = frame;

    auto* about = new toolkit::CKickButton(frame_, ToQRect(skin_->Layout(skin::kLayoutAbout)), this,
                                           AboutView::kOpenTag, skin_->Bitmap(skin::kAboutButton));
    about->setAccessibleName(QStringLiteral("About"));
    return true;
}

void BackgroundEditor::valueChanged(toolkit::CControl* control) {
    if (control->getTag() == AboutView::kOpenTag && control->getValue() == 1.0F) OpenAbout();
    if (control->getTag() == AboutView::kCloseTag && control->getValue() == 0.0F) CloseAbout();
}

void BackgroundEditor::OpenAbout() {
    if (!frame_) return;
    if (!about_) {
        // Built on first use: nothing of it is needed for the first paint.
        about_ = new AboutView(frame_, ToQRect(skin_->Layout(skin::kLayoutAboutView)).center(),
                               skin_->Bitmap(skin::kAboutBackground), skin_->Bitmap(skin::kDialogButton), this);
    }
    about_->show();
    about_->raise();
    about_->setFocus();
}

void BackgroundEditor::CloseAbout() {
    if (about_) about_->hide();
}

void BackgroundEditor::Close() {
    delete frame_;  // takes the about view and the button with it
    frame_ = nullptr;
    about_ = nullptr;
}

}  // namespace nym
