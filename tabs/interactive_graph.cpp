#include "tabs/interactive_graph.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

namespace nym {

using toolkit::Font;
using toolkit::PixelToX;
using toolkit::PixelToY;
using toolkit::XToPixel;
using toolkit::YToPixel;
namespace palette = toolkit::palette;

namespace {

constexpr int kEqMode = 2;
constexpr double kMargin = 1.0;  // inside the frame
// Room at the left and right for a handle at 20 Hz or 20 kHz.
constexpr double kSideRoom = CQMXInteractiveGraph::kHandleRadius + 2.0;
const char* const kHandleLabels[CQMXInteractiveGraph::kMaxHandles] = {"LF", "LM", "HM", "HF"};
// One colour per band, warm to cool from low to high.
constexpr QRgb kHandleColours[CQMXInteractiveGraph::kMaxHandles] = {0xFFE9785B, 0xFFE6BE4A, 0xFF5FC98F, 0xFF6EA2F2};
constexpr QRgb kInactiveGrey = 0xFF646464;  // (100, 100, 100)
constexpr QRgb kCurve = 0xFF8FD0FF;
constexpr QRgb kReadoutFill = 0xFFFFFFCC;  // (255, 255, 204)
// Arrow keys: one step of the frequency box's grid, half a dB.
constexpr double kKeyDecades = 0.0125;
constexpr double kKeyDb = 0.5;

QColor WithAlpha(QRgb rgb, int alpha) {
    QColor c = QColor::fromRgba(rgb);
    c.setAlpha(alpha);
    return c;
}

}  // namespace

CQMXInteractiveGraph::CQMXInteractiveGraph(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener,
                                           int tag)
    : QWidget(parent), CControl(this, listener, tag) {
    setGeometry(rect);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("EQ graph"));
    layoutPlot();
}

void CQMXInteractiveGraph::setGraphMode(int32_t mode) {
    mode_ = mode;
    if (mode != kEqMode) return;
    x_ = toolkit::AxisScale{20.0, 20000.0, true};
    y_ = toolkit::AxisScale{-24.0, 24.0, false};
    xGrid_ = {20.0, 100.0, 1000.0, 10000.0, 20000.0};
    xLabels_.clear();
    for (double v : xGrid_)
        xLabels_.push_back(v == 20.0 || v == 20000.0 ? QString() : QString::asprintf("%.1fk", v / 1000.0));
    yGrid_ = {-24.0, -12.0, 0.0, 12.0, 24.0};
    yLabels_.clear();
    for (double v : yGrid_) yLabels_.push_back(v == 0.0 ? QStringLiteral("0 dB") : QString::asprintf("%+.0f dB", v));
    backdropStale_ = true;
    maxHandles_ = kMaxHandles;
    minHandles_ = 0;
    handleCount_ = std::min(handleCount_, maxHandles_);
    const double lo = std::log10(20.0);
    const double span = std::log10(20000.0) - lo;
    const auto count = static_cast<double>(curve_.size());
    for (std::size_t i = 0; i < curve_.size(); ++i)
        curve_[i] = QPointF(std::pow(10.0, lo + static_cast<double>(i) * span / count), 0.0);
    update();
}

void CQMXInteractiveGraph::setCurve(const float* points, int floatCount) {
    const int count = std::clamp(floatCount / 2, 0, kMaxCurvePoints);
    curve_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) curve_[static_cast<std::size_t>(i)] = QPointF(points[2 * i], points[2 * i + 1]);
    update();
}

void CQMXInteractiveGraph::setHandles(std::span<const GraphHandle> handles) {
    handleCount_ = std::clamp(static_cast<int>(handles.size()), minHandles_, maxHandles_);
    std::copy_n(handles.begin(), handleCount_, handles_.begin());
    if (selected_ >= handleCount_) selected_ = -1;
    if (hovered_ >= handleCount_) hovered_ = -1;
    update();
}

void CQMXInteractiveGraph::setHandlePosition(int i, float x, float y) {
    if (i < 0 || i >= handleCount_) return;
    handles_[static_cast<std::size_t>(i)].x = x;
    handles_[static_cast<std::size_t>(i)].y = y;
    update();
}

void CQMXInteractiveGraph::setCurrentHandle(int index) {
    current_ = index;
    update();
}

void CQMXInteractiveGraph::setEditable(bool editable) {
    editable_ = editable;
    if (!editable) {
        dragging_ = false;
        selected_ = -1;
        hovered_ = -1;
        unsetCursor();
    }
    update();
}

QPointF CQMXInteractiveGraph::handleCentre(int i) const {
    const GraphHandle& h = handles_[static_cast<std::size_t>(i)];
    return QPointF(XToPixel(x_, plot_, h.x, true), YToPixel(y_, plot_, h.y, true));
}

int CQMXInteractiveGraph::handleAt(const QPointF& pos) const {
    // The nearest handle within the grab radius; the current one wins a tie
    // (drawn on top), so overlapping handles stay reachable.
    int best = -1;
    double bestDistance = kGrabRadius;
    for (int i = 0; i < handleCount_; ++i) {
        const QPointF d = pos - handleCentre(i);
        double distance = std::hypot(d.x(), d.y());
        if (i == current_) distance -= 0.5;
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void CQMXInteractiveGraph::notify(Action action) {
    action_ = action;
    if (toolkit::CControlListener* l = getListener()) l->valueChanged(this);
}

void CQMXInteractiveGraph::moveHandle(int i, double x, double y, Action action) {
    GraphHandle& h = handles_[static_cast<std::size_t>(i)];
    x = std::clamp(x, static_cast<double>(std::min(h.xMin, h.xMax)), static_cast<double>(std::max(h.xMin, h.xMax)));
    y = std::clamp(y, static_cast<double>(std::min(h.yMin, h.yMax)), static_cast<double>(std::max(h.yMin, h.yMax)));
    h.x = static_cast<float>(x);
    h.y = static_cast<float>(y);
    readout_[0] = QString::asprintf(" %3.1f Hz ", static_cast<double>(h.x));
    readout_[1] = QString::asprintf(" %3.1f dB ", static_cast<double>(h.y));
    update();
    notify(action);
}

void CQMXInteractiveGraph::mousePressEvent(QMouseEvent* event) {
    if (!editable_) return;
    const QPointF pos = event->position();
    const int i = handleAt(pos);
    if (event->button() == Qt::LeftButton) {
        if (i < 0) {
            selected_ = -1;
            notify(Action::Press);
            return;
        }
        selected_ = i;
        GraphHandle& h = handles_[static_cast<std::size_t>(i)];
        if (h.inactive) {
            h.inactive = false;
            notify(Action::Activate);
        }
        dragging_ = true;
        grabOffset_ = handleCentre(i) - pos;
        setCursor(Qt::ClosedHandCursor);
        const QPointF at = pos + grabOffset_;
        moveHandle(i, PixelToX(x_, plot_, at.x(), true), PixelToY(y_, plot_, at.y(), true), Action::Drag);
    } else if (event->button() == Qt::RightButton && i >= 0) {
        // Greyed only: nothing is selected, so the owner keeps its band.
        handles_[static_cast<std::size_t>(i)].inactive = true;
        notify(Action::Inactivate);
        update();
    }
}

void CQMXInteractiveGraph::mouseMoveEvent(QMouseEvent* event) {
    if (!editable_) return;
    const QPointF pos = event->position();
    if (dragging_ && selected_ >= 0) {
        const QPointF at = pos + grabOffset_;
        moveHandle(selected_, PixelToX(x_, plot_, at.x(), true), PixelToY(y_, plot_, at.y(), true), Action::Drag);
        return;
    }
    updateCursor(pos);
}

void CQMXInteractiveGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (!editable_) return;
    if (selected_ >= 0) {
        dragging_ = false;
        selected_ = -1;
        update();
    }
    updateCursor(event->position());
}

void CQMXInteractiveGraph::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!editable_ || event->button() != Qt::LeftButton) return;
    const int i = handleAt(event->position());
    if (i < 0) return;
    dragging_ = false;
    selected_ = i;
    moveHandle(i, handles_[static_cast<std::size_t>(i)].x, 0.0, Action::ResetGain);
    selected_ = -1;
}

void CQMXInteractiveGraph::wheelEvent(QWheelEvent* event) {
    const int i = editable_ ? handleAt(event->position()) : -1;
    if (i < 0) {
        event->ignore();
        return;
    }
    // Whole notches only; a touchpad's small deltas add up.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    event->accept();
    if (steps == 0) return;
    wheelSteps_ = steps;
    selected_ = i;
    notify(Action::Wheel);
    selected_ = -1;
}

void CQMXInteractiveGraph::keyPressEvent(QKeyEvent* event) {
    if (!editable_ || current_ < 0 || current_ >= handleCount_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const double fine = (event->modifiers() & Qt::ShiftModifier) ? 0.2 : 1.0;
    double dx = 0.0;
    double dy = 0.0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -kKeyDecades * fine; break;
    case Qt::Key_Right: dx = kKeyDecades * fine; break;
    case Qt::Key_Down: dy = -kKeyDb * fine; break;
    case Qt::Key_Up: dy = kKeyDb * fine; break;
    default: QWidget::keyPressEvent(event); return;
    }
    const GraphHandle& h = handles_[static_cast<std::size_t>(current_)];
    selected_ = current_;
    moveHandle(current_, h.x * std::pow(10.0, dx), h.y + dy, Action::Key);
    selected_ = -1;
}

void CQMXInteractiveGraph::leaveEvent(QEvent* event) {
    if (!dragging_ && hovered_ >= 0) {
        hovered_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void CQMXInteractiveGraph::updateCursor(const QPointF& pos) {
    const int i = handleAt(pos);
    if (i != hovered_) {
        hovered_ = i;
        update();
    }
    if (i >= 0)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void CQMXInteractiveGraph::resizeEvent(QResizeEvent* /*event*/) {
    layoutPlot();
}

void CQMXInteractiveGraph::layoutPlot() {
    plot_ = QRectF(rect()).adjusted(kSideRoom, kMargin, -kSideRoom, -kMargin);
    backdropStale_ = true;
}

QRectF CQMXInteractiveGraph::readoutRect() const {
    if (!dragging_ || selected_ < 0) return {};
    const QFontMetricsF fm(Font("Arial", 9));
    const double w = std::ceil(std::max(fm.horizontalAdvance(readout_[0]), fm.horizontalAdvance(readout_[1]))) + 6.0;
    const double h = std::ceil(2.0 * fm.height()) + 6.0;
    // Left of and below the handle, flipped where that crosses the left or
    // bottom edge, then held inside the plot whatever its size.
    const QPointF c = handleCentre(selected_);
    const double gap = kHandleRadius + 4.0;
    double x = c.x() - gap - w;
    if (x < plot_.left()) x = c.x() + gap;
    double y = c.y() + gap;
    if (y + h > plot_.bottom()) y = c.y() - gap - h;
    x = std::clamp(x, plot_.left(), std::max(plot_.left(), plot_.right() - w));
    y = std::clamp(y, plot_.top(), std::max(plot_.top(), plot_.bottom() - h));
    return QRectF(x, y, w, h);
}

void CQMXInteractiveGraph::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.drawPixmap(0, 0, backdrop());
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.setClipRect(plot_);
    drawCurve(p);
    p.restore();
    drawHandles(p);
    drawReadout(p);
}

const QPixmap& CQMXInteractiveGraph::backdrop() {
    const bool focusRing = hasFocus() && editable_;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!backdropStale_ && focusRing == backdropFocusRing_ && backdrop_.size() == pixels &&
        backdrop_.devicePixelRatio() == ratio)
        return backdrop_;
    backdrop_ = QPixmap(pixels);
    backdrop_.setDevicePixelRatio(ratio);
    QPainter p(&backdrop_);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p, focusRing);
    p.setClipRect(plot_);
    drawGrid(p);
    backdropFocusRing_ = focusRing;
    backdropStale_ = false;
    return backdrop_;
}

void CQMXInteractiveGraph::drawBackground(QPainter& p, bool focusRing) const {
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0x1A, 0x1E, 0x25));
    g.setColorAt(1.0, QColor(0x0D, 0x0F, 0x13));
    p.fillRect(rect(), QColor::fromRgb(palette::kPanel));
    p.setPen(QPen(QColor::fromRgb(palette::kOutline), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    if (focusRing) {
        p.setPen(QPen(WithAlpha(palette::kAccent, 110), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.0, 4.0);
    }
}

void CQMXInteractiveGraph::drawGrid(QPainter& p) const {
    if (x_.max <= x_.min || y_.max <= y_.min) return;
    const QPen minor(QColor(255, 255, 255, 14), 1.0);
    const QPen major(QColor(255, 255, 255, 34), 1.0);
    const QPen zero(QColor(255, 255, 255, 70), 1.0);
    auto vline = [&](double v, const QPen& pen) {
        const double x = std::round(XToPixel(x_, plot_, v)) + 0.5;
        p.setPen(pen);
        p.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    };
    auto hline = [&](double v, const QPen& pen) {
        const double y = std::round(YToPixel(y_, plot_, v)) + 0.5;
        p.setPen(pen);
        p.drawLine(QPointF(plot_.left(), y), QPointF(plot_.right(), y));
    };
    // Fine lines: 2..9 of each decade and every 6 dB, under the grid proper.
    if (x_.logarithmic)
        for (double decade = 10.0; decade < x_.max; decade *= 10.0)
            for (int k = 2; k <= 9; ++k)
                if (k * decade > x_.min && k * decade < x_.max) vline(k * decade, minor);
    for (double v = y_.min + 6.0; v < y_.max; v += 6.0) hline(v, minor);
    for (double v : xGrid_) vline(v, major);
    for (double v : yGrid_) hline(v, v == 0.0 ? zero : major);

    p.setFont(Font("Arial", 9));
    p.setPen(QColor::fromRgb(palette::kTextSecondary));
    const QFontMetricsF fm(p.font());
    for (std::size_t i = 0; i < xGrid_.size() && i < xLabels_.size(); ++i) {
        if (xLabels_[i].isEmpty()) continue;
        const double x = std::round(XToPixel(x_, plot_, xGrid_[i])) + 3.0;
        p.drawText(QPointF(x, plot_.bottom() - fm.descent() - 3.0), xLabels_[i]);
    }
    for (std::size_t i = 0; i < yGrid_.size() && i < yLabels_.size(); ++i) {
        if (yLabels_[i].isEmpty()) continue;
        // Just above its line; below it where above would leave the plot.
        const double y = std::round(YToPixel(y_, plot_, yGrid_[i]));
        const double baseline = y - fm.descent() - 2.0 - fm.ascent() < plot_.top() ? y + fm.ascent() + 2.0 : y - fm.descent() - 2.0;
        p.drawText(QPointF(plot_.left() + 3.0, baseline), yLabels_[i]);
    }
}

void CQMXInteractiveGraph::drawCurve(QPainter& p) const {
    if (curve_.size() < 2) return;
    const bool live = editable_ && isEnabled();
    QPainterPath line;
    for (std::size_t i = 0; i < curve_.size(); ++i) {
        const QPointF pt(XToPixel(x_, plot_, curve_[i].x()),
                         YToPixel(y_, plot_, std::clamp(curve_[i].y(), y_.min - 12.0, y_.max + 12.0)));
        if (i == 0)
            line.moveTo(pt);
        else
            line.lineTo(pt);
    }
    // The area between the curve and the 0 dB line.
    const double zeroY = YToPixel(y_, plot_, std::clamp(0.0, y_.min, y_.max));
    QPainterPath area = line;
    area.lineTo(line.currentPosition().x(), zeroY);
    area.lineTo(line.elementAt(0).x, zeroY);
    area.closeSubpath();
    const QRgb colour = live ? kCurve : 0xFF8A9099;
    QLinearGradient fill(0, plot_.top(), 0, plot_.bottom());
    fill.setColorAt(0.0, WithAlpha(colour, 90));
    fill.setColorAt(0.5, WithAlpha(colour, 26));
    fill.setColorAt(1.0, WithAlpha(colour, 90));
    p.fillPath(area, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(WithAlpha(colour, 60), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(QPen(QColor::fromRgba(colour), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

void CQMXInteractiveGraph::drawHandles(QPainter& p) const {
    const bool live = editable_ && isEnabled();
    p.setFont(Font("Arial", 9, true));
    // The current handle last, so it lies on top.
    std::array<int, kMaxHandles> order{};
    int n = 0;
    for (int i = 0; i < handleCount_; ++i)
        if (i != current_) order[static_cast<std::size_t>(n++)] = i;
    if (current_ >= 0 && current_ < handleCount_) order[static_cast<std::size_t>(n++)] = current_;
    for (int k = 0; k < n; ++k) {
        const int i = order[static_cast<std::size_t>(k)];
        const GraphHandle& h = handles_[static_cast<std::size_t>(i)];
        const int label = std::clamp(h.label, 0, kMaxHandles - 1);
        const bool inactive = h.inactive;
        const bool selected = i == selected_ || i == current_;
        const QPointF c = handleCentre(i);
        QColor fill = inactive ? QColor::fromRgb(kInactiveGrey) : QColor::fromRgba(kHandleColours[label]);
        QColor text = inactive ? QColor(200, 200, 200) : QColor(0x10, 0x12, 0x16);
        if (selected && !inactive) fill = Qt::white;
        if (!live) {
            fill = fill.darker(170);
            text = text.lighter(60);
        }
        if (i == selected_ && dragging_) {
            // A soft guide down to the axis while dragging.
            p.setPen(QPen(WithAlpha(fill.rgba(), 70), 1.0, Qt::DashLine));
            p.drawLine(QPointF(c.x(), plot_.top()), QPointF(c.x(), plot_.bottom()));
        }
        if ((i == hovered_ || i == selected_) && live && !inactive) {
            p.setPen(Qt::NoPen);
            p.setBrush(WithAlpha(kHandleColours[label], 70));
            p.drawEllipse(c, kHandleRadius + 5.0, kHandleRadius + 5.0);
        }
        p.setPen(QPen(selected && !inactive ? QColor::fromRgba(kHandleColours[label]) : QColor(0, 0, 0, 150), 2.0));
        p.setBrush(fill);
        p.drawEllipse(c, kHandleRadius, kHandleRadius);
        p.setPen(text);
        p.drawText(QRectF(c.x() - kHandleRadius, c.y() - kHandleRadius, 2 * kHandleRadius, 2 * kHandleRadius),
                   Qt::AlignCenter, QString::fromLatin1(kHandleLabels[label]));
    }
}

void CQMXInteractiveGraph::drawReadout(QPainter& p) const {
    const QRectF box = readoutRect();
    if (box.isEmpty()) return;
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(QColor::fromRgba(kReadoutFill));
    p.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(Font("Arial", 9));
    p.setPen(Qt::black);
    const QRectF inner = box.adjusted(3, 3, -3, -3);
    const QRectF top(inner.left(), inner.top(), inner.width(), inner.height() / 2);
    const QRectF bottom(inner.left(), inner.top() + inner.height() / 2, inner.width(), inner.height() / 2);
    p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, readout_[0]);
    p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, readout_[1]);
}

}  // namespace nym
