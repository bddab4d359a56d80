#pragma once
// The about view: a view over the panel on skin bitmap 900 with the product
// name, "version %s" of the application version, two further lines and a
// close control (tag 167). The about button (tag 165) opens it; the view's
// owner hears both tags through its control listener.
#include "widgets/toolkit/view_container.h"

class QKeyEvent;
class QPixmap;

namespace nym {

class CKickTextButton;
namespace toolkit {
class CControlListener;
}

class AboutView final : public toolkit::CViewContainer {
    Q_OBJECT
public:
    static constexpr int kOpenTag = 165;
    static constexpr int kCloseTag = 167;

    // Centred on `centre`, of the size of its background bitmap (900), which
    // `background` looks up when the view is first shown; an empty size means
    // no bitmap. `buttonStrip` (the close button's face, bitmap 307) may be
    // null; it is not owned. `listener` hears the close button (tag 167).
    AboutView(QWidget* parent, const QPoint& centre, const QSize& backgroundSize, BackgroundSource background,
              const QPixmap* buttonStrip, toolkit::CControlListener* listener);

    static QString VersionText();
    CKickTextButton* CloseButton() const { return close_; }

protected:
    // Esc, Return and Enter close the view as its close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    CKickTextButton* close_ = nullptr;
};

}  // namespace nym
