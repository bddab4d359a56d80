#include "app/background_editor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "app/about_view.h"
#include "app/main_window.h"
#include "app/skin_button.h"
#include "panel/skin_container.h"
#include "panel/skin_ids.h"
#include "panel/skin_layout.h"

namespace nym {
namespace {

// The frame: the background bitmap, or the window colour when there is none.
class BackgroundView final : public QWidget {
public:
    BackgroundView(const QPixmap* background, QWidget* parent) : QWidget(parent), background_(background) {
        setObjectName(QStringLiteral("Panel"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        if (background_) p.drawPixmap(0, 0, *background_);
        else p.fillRect(event->rect(), QColor(0x10, 0x12, 0x15));
    }

private:
    const QPixmap* background_;
};

QRect ToQRect(const skin::LayoutRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

BackgroundEditor::BackgroundEditor() : skin_(std::make_unique<CQMXNymSoftGUIContainer>()) {
    skin_->LoadSkin();
    // loadBackground: the rectangle is the background bitmap's size.
    if (const QPixmap* background = skin_->Bitmap(skin::kBackground))
        rect_ = QRect(QPoint(0, 0), background->deviceIndependentSize().toSize());
}

BackgroundEditor::~BackgroundEditor() { Close(); }

void BackgroundEditor::CreateControlSet(int) {}

bool BackgroundEditor::Open(MainWindow& window) {
    frame_ = new BackgroundView(skin_->Bitmap(skin::kBackground), window.FrameParent());
    frame_->setFixedSize(rect_.size().expandedTo(QSize(MainWindow::kMinimumClientSize, MainWindow::kMinimumClientSize)));

    auto* aboutButton = new SkinButton(skin_->Bitmap(skin::kAboutButton), QString(), AboutView::kOpenTag, frame_,
                                       QStringLiteral("About"));
    aboutButton->setGeometry(ToQRect(skin_->Layout(skin::kLayoutAbout)));
    QObject::connect(aboutButton, &QAbstractButton::pressed, frame_, [this] { OpenAbout(); });

    about_ = new AboutView(skin_->Bitmap(skin::kAboutBackground), skin_->Bitmap(skin::kDialogButton), frame_);
    const QRect place = ToQRect(skin_->Layout(skin::kLayoutAboutView));
    about_->move(place.center() - QPoint(about_->width() / 2, about_->height() / 2));
    about_->hide();
    QObject::connect(about_, &AboutView::closeRequested, frame_, [this] { CloseAbout(); });
    return true;
}

void BackgroundEditor::OpenAbout() {
    if (!about_) return;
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
