#pragma once
// The toolkit's kick button: value 1 while pressed and 0 otherwise. The
// listener hears both the press and the release; it acts on the press only.
#include "widgets/toolkit/control.h"

#include <QAbstractButton>

namespace nym::toolkit {

class CKickButton : public QAbstractButton, public CControl {
    Q_OBJECT
public:
    // `background` (may be null): a two-state strip, the pressed look below.
    CKickButton(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* background);

    void setBackground(const QPixmap* background);
    const QPixmap* getBackground() const { return background_; }

    // True for a listener's call that reports the press (value above 0.5).
    static bool isPress(const CControl* control) { return control->getValue() > 0.5F; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Draws what lies on the face (text, in the text buttons).
    virtual void paintContent(QPainter& painter) { (void)painter; }

private:
    void releaseIfUp();

    const QPixmap* background_;
};

}  // namespace nym::toolkit
