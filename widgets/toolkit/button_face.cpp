/*
 * Draws a button face from the top or bottom half of a two-state strip, or a vector raised face
 * when no bitmap is given.
 */
#include "widgets/toolkit/button_face.h"

#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/faces.h"

#include <QPainter>

#include <algorithm>

namespace nym::toolkit {

void paintButtonFace(QPainter& painter, const QRectF& rect, const QPixmap* bitmap, bool second, bool enabled) {
    if (bitmap == nullptr || bitmap->isNull()) {
        paintRaisedFace(painter, rect, second, enabled);
        return;
    }
    // Shifted by half the bitmap's height for the second state.
    const QSizeF size = logicalSize(*bitmap);
    const qreal half = size.height() / 2;
    // Example: a 60×40 strip in a 50×15 rect with `second` gives source (0, 20, 50, 15), never
    // past the rect nor into the other half.
    const QRectF source(0, second ? half : 0, std::min(size.width(), rect.width()), std::min(half, rect.height()));
    drawBitmapPart(painter, rect.topLeft(), *bitmap, source);
}

}  // namespace nym::toolkit
