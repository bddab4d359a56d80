#pragma once
// The vector faces a control draws when it has no bitmap: the same palette
// and shapes as the skin, so a control without a bitmap still fits the look.
#include <QColor>
#include <QRectF>

class QPainter;

namespace nym::toolkit {

// A raised face (button, menu, fader cap): lit from above, darker when pressed.
void paintRaisedFace(QPainter& painter, const QRectF& rect, bool pressed, bool enabled);

// A recessed field (text field, list, track): dark, with a crisp outline.
void paintField(QPainter& painter, const QRectF& rect, bool enabled);

// A square lamp: lit in `color`, or an unlit glass.
void paintLamp(QPainter& painter, const QRectF& rect, const QColor& color, bool lit);

// A one-pixel focus ring in the accent colour, just inside `rect`.
void paintFocusRing(QPainter& painter, const QRectF& rect);

// `rect` shrunk to land on pixel centres, so one-pixel lines stay crisp.
QRectF crisp(const QRectF& rect);

}  // namespace nym::toolkit
