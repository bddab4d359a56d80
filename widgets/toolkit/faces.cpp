/*
 * Draws vector faces from the shared palette with a 3-pixel corner radius. Each function saves and
 * restores the painter, so the caller's pen, brush and render hints are left as they were. Each
 * one first shrinks its rect through crisp, so one-pixel outlines land sharp.
 */
#include "widgets/toolkit/faces.h"

#include "widgets/toolkit/palette.h"

#include <QLinearGradient>
#include <QPainter>

namespace nym::toolkit {

namespace {
constexpr qreal kRadius = 3.0;
}  // namespace

QRectF crisp(const QRectF& rect) {
    // Example: (0,0,20,10) becomes (0.5,0.5,19,9). A one-pixel pen centred on x=0.5 fills pixel
    // column 0 exactly instead of half of two columns.
    return rect.adjusted(0.5, 0.5, -0.5, -0.5);
}

void paintRaisedFace(QPainter& painter, const QRectF& rect, bool pressed, bool enabled) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = crisp(rect);
    // Pressed is a flat darker fill; otherwise a top-to-bottom gradient gives the raised look.
    if (pressed) {
        painter.setBrush(QColor(palette::kPressed));
    } else {
        QLinearGradient gradient(outer.topLeft(), outer.bottomLeft());
        gradient.setColorAt(0, QColor(palette::kRaisedTop));
        gradient.setColorAt(1, QColor(palette::kRaised));
        painter.setBrush(gradient);
    }
    painter.setPen(QColor(palette::kOutline));
    painter.drawRoundedRect(outer, kRadius, kRadius);
    // A pressed or disabled face gets no lit edge.
    if (!pressed && enabled) {
        // The lit top edge that makes the face read as raised.
        painter.setPen(QColor(palette::kBevel));
        // The line is one pixel below the outline, inset by the radius so it stops before the
        // rounded corners.
        painter.drawLine(QPointF(outer.left() + kRadius, outer.top() + 1), QPointF(outer.right() - kRadius, outer.top() + 1));
    }
    painter.restore();
}

void paintField(QPainter& painter, const QRectF& rect, bool enabled) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = crisp(rect);
    painter.setBrush(QColor(enabled ? palette::kField : palette::kPanel));
    painter.setPen(QColor(palette::kOutline));
    painter.drawRoundedRect(outer, kRadius, kRadius);
    // A faint lower edge: light falls on the far rim of a recess.
    painter.setPen(QColor(palette::kLine));
    // Half a pixel below the outline's bottom, inset by the radius to clear the corners.
    painter.drawLine(QPointF(outer.left() + kRadius, outer.bottom() + 0.5), QPointF(outer.right() - kRadius, outer.bottom() + 0.5));
    painter.restore();
}

void paintLamp(QPainter& painter, const QRectF& rect, const QColor& color, bool lit) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF lamp = crisp(rect);
    painter.setPen(QColor(palette::kOutline));
    painter.setBrush(lit ? color : QColor(palette::kLampOff));
    painter.drawRoundedRect(lamp, 2, 2);
    if (lit) {
        // A small glint so that a lit lamp reads as light, not as paint.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 90));
        // The glint is a translucent white band (alpha 90 of 255) over the lamp's top third, inset
        // 1.5 pixels on each side.
        painter.drawRoundedRect(QRectF(lamp.left() + 1.5, lamp.top() + 1.5, lamp.width() - 3, lamp.height() / 3), 1, 1);
    }
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(palette::kAccent), 1));
    // One more pixel inside the outline with a radius one smaller, so the ring stays concentric
    // and does not cover the outline.
    painter.drawRoundedRect(crisp(rect).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    painter.restore();
}

}  // namespace nym::toolkit
