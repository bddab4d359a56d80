#pragma once
// The toolkit's slider, drawn from a track bitmap and a handle bitmap. Qt's
// QAbstractSlider underneath keeps the keyboard, the wheel and accessibility;
// the mouse drags the handle. Horizontal when wider than high, else vertical
// with its minimum at the bottom.
#include "widgets/toolkit/control.h"

#include <QAbstractSlider>

namespace nym::toolkit {

class CSlider : public QAbstractSlider, public CControl {
    Q_OBJECT
public:
    // Either bitmap may be null: a vector track or handle is drawn instead.
    CSlider(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* handle,
            const QPixmap* background);

    void setBitmaps(const QPixmap* handle, const QPixmap* background);
    // Where the handle's centre stands at `value` (0..1), in the slider's coordinates (for a scale beside it).
    QPointF handleCentre(float value) const;

    // setValue is the toolkit's (0..1); Qt's integer position stays inside.
    using CControl::setValue;

    // The Qt range the value travels in: fine enough for a fader's pixel.
    static constexpr int kSteps = 10000;

protected:
    void showValue() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool vertical() const { return height() > width(); }
    QSizeF handleSize() const;
    // The handle's rectangle for a Qt position.
    QRectF handleRect(int position) const;
    // The Qt position that puts the handle's leading edge at `edge` pixels along the travel.
    int positionForEdge(qreal edge) const;
    qreal travel() const;
    qreal along(QPointF point) const;

    const QPixmap* handle_;
    const QPixmap* background_;
    qreal grab_ = 0;  // where in the handle the mouse holds it, pixels along the travel
};

}  // namespace nym::toolkit
