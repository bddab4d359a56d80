#pragma once
// The face of the toolkit's buttons: the top or bottom half of a two-state
// bitmap, or a vector face in the palette when there is no bitmap.
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace nym::toolkit {

// Draws `bitmap`'s top half, or its bottom half when `second`, into `rect`;
// without a bitmap a raised face that looks pressed when `second`.
void paintButtonFace(QPainter& painter, const QRectF& rect, const QPixmap* bitmap, bool second, bool enabled);

// The opacity a control that takes no input is drawn with.
inline constexpr qreal kDisabledOpacity = 0.45;

}  // namespace nym::toolkit
