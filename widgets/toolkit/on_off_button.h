#pragma once
// The toolkit's on/off button: each click toggles the value between its
// minimum and maximum (0 and 1). Qt's checkable button underneath, so
// accessibility reports it checkable and its state.
#include "widgets/toolkit/control.h"

#include <QAbstractButton>

namespace nym::toolkit {

class COnOffButton : public QAbstractButton, public CControl {
    Q_OBJECT
public:
    // `background` (may be null): a two-state strip, the on look below.
    COnOffButton(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* background);

    void setBackground(const QPixmap* background);
    const QPixmap* getBackground() const { return background_; }

    // On while the value is at its maximum.
    bool isOn() const { return getValue() >= getMax(); }

protected:
    void showValue() override;
    void paintEvent(QPaintEvent* event) override;
    // Draws what lies on the face (text and lamp, in the text button).
    virtual void paintContent(QPainter& painter) { (void)painter; }

private:
    const QPixmap* background_;
};

}  // namespace nym::toolkit
