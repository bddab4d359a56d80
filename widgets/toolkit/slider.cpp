#include "widgets/toolkit/slider.h"

#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/button_face.h"
#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/palette.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nym::toolkit {

namespace {
constexpr qreal kTrackThickness = 6;
}  // namespace

CSlider::CSlider(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* handle,
                 const QPixmap* background)
    : QAbstractSlider(parent), CControl(this, listener, tag), handle_(handle), background_(background) {
    setGeometry(rect);
    setOrientation(vertical() ? Qt::Vertical : Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setRange(0, kSteps);
    setSingleStep(kSteps / 100);
    setPageStep(kSteps / 10);
    // Keyboard, wheel, mouse and accessibility all end in QAbstractSlider::setValue.
    connect(this, &QAbstractSlider::valueChanged, this, [this](int position) {
        if (showingValue()) return;
        changeByUser(getMin() + (getMax() - getMin()) * static_cast<float>(position) / kSteps);
    });
}

void CSlider::setBitmaps(const QPixmap* handle, const QPixmap* background) {
    handle_ = handle;
    background_ = background;
    update();
}

void CSlider::showValue() {
    QAbstractSlider::setValue(static_cast<int>(std::lround(getValueNormalized() * kSteps)));
}

QSizeF CSlider::handleSize() const {
    if (handle_ != nullptr && !handle_->isNull()) return logicalSize(*handle_);
    // A fader cap across a vertical slider, a narrow knob on a horizontal one.
    return vertical() ? QSizeF(width(), std::min<qreal>(28, height() / 4.0)) : QSizeF(std::min<qreal>(14, width() / 4.0), height());
}

qreal CSlider::travel() const {
    const QSizeF handle = handleSize();
    return std::max<qreal>(0, vertical() ? height() - handle.height() : width() - handle.width());
}

QRectF CSlider::handleRect(int position) const {
    const QSizeF handle = handleSize();
    const qreal offset = travel() * position / kSteps;
    if (vertical()) {
        return QRectF((width() - handle.width()) / 2, travel() - offset, handle.width(), handle.height());
    }
    return QRectF(offset, (height() - handle.height()) / 2, handle.width(), handle.height());
}

QPointF CSlider::handleCentre(float value) const {
    const float fraction = std::clamp(value, 0.0F, 1.0F);
    return handleRect(static_cast<int>(std::lround(fraction * kSteps))).center();
}

qreal CSlider::along(QPointF point) const {
    return vertical() ? point.y() : point.x();
}

int CSlider::positionForEdge(qreal edge) const {
    if (travel() <= 0) return 0;
    const qreal fraction = std::clamp(edge / travel(), 0.0, 1.0);
    return static_cast<int>(std::lround((vertical() ? 1.0 - fraction : fraction) * kSteps));
}

void CSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QRectF handle = handleRect(sliderPosition());
    const qreal leading = vertical() ? handle.top() : handle.left();
    const qreal length = vertical() ? handle.height() : handle.width();
    const qreal at = along(event->position());
    // Held where it was grabbed; a click beside the handle brings its centre there.
    grab_ = handle.contains(event->position()) ? at - leading : length / 2;
    setSliderDown(true);
    setSliderPosition(positionForEdge(at - grab_));
    event->accept();
}

void CSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(positionForEdge(along(event->position()) - grab_));
    event->accept();
}

void CSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setSliderDown(false);
    event->accept();
}

void CSlider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
    const QRectF handle = handleRect(sliderPosition());

    if (background_ != nullptr && !background_->isNull()) {
        drawBitmap(painter, QPointF(0, 0), *background_);
    } else {
        // A recessed groove along the travel, lit in the accent up to the handle.
        const QSizeF size = handleSize();
        QRectF groove;
        QRectF lit;
        if (vertical()) {
            groove = QRectF((width() - kTrackThickness) / 2, size.height() / 2 - kTrackThickness / 2, kTrackThickness,
                            travel() + kTrackThickness);
            lit = QRectF(groove.left(), handle.center().y(), groove.width(), groove.bottom() - handle.center().y());
        } else {
            groove = QRectF(size.width() / 2 - kTrackThickness / 2, (height() - kTrackThickness) / 2,
                            travel() + kTrackThickness, kTrackThickness);
            lit = QRectF(groove.left(), groove.top(), handle.center().x() - groove.left(), groove.height());
        }
        paintField(painter, groove, isEnabled());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(isEnabled() ? palette::kAccentDark : palette::kLine));
        painter.drawRoundedRect(lit.adjusted(1.5, 1.5, -1.5, -1.5), 1.5, 1.5);
    }

    if (handle_ != nullptr && !handle_->isNull()) {
        drawBitmap(painter, handle.topLeft(), *handle_);
    } else {
        paintRaisedFace(painter, handle, isSliderDown(), isEnabled());
        // The cap's index line, where the value reads.
        painter.setPen(QPen(QColor(isEnabled() ? palette::kAccent : palette::kTextDisabled), 2));
        const QPointF c = handle.center();
        if (vertical()) {
            painter.drawLine(QPointF(handle.left() + 4, c.y()), QPointF(handle.right() - 4, c.y()));
        } else {
            painter.drawLine(QPointF(c.x(), handle.top() + 4), QPointF(c.x(), handle.bottom() - 4));
        }
    }
    if (hasFocus()) paintFocusRing(painter, rect());
}

}  // namespace nym::toolkit
