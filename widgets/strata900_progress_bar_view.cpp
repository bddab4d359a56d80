/*
 * Draws the progress bar from two bitmaps instead of the plain view's vector bar: a frame and a
 * fill, both centred on the bar rectangle. The fill is cut from its left edge to the value's
 * fraction of its width.
 */
#include "widgets/strata900_progress_bar_view.h"

#include "widgets/toolkit/bitmaps.h"

#include <QPainter>

namespace nym {

CQMXStrata900ProgressBarView::CQMXStrata900ProgressBarView(QWidget* parent, const QRect& rect, const QString& text,
                                                           const QPixmap* background, const QPixmap* frame,
                                                           const QPixmap* fill)
    : CQMXProgressBarView(parent, rect, text, background), frame_(frame), fill_(fill) {}

void CQMXStrata900ProgressBarView::paintBar(QPainter& painter, const QRectF& bar) {
    // Either bitmap absent or null falls back to the plain bar, so a half-loaded skin still shows
    // progress.
    if (frame_ == nullptr || fill_ == nullptr || frame_->isNull() || fill_->isNull()) {
        CQMXProgressBarView::paintBar(painter, bar);
        return;
    }
    // Both bitmaps are centred on the bar; the fill shows as far as the value.
    const QSizeF frameSize = toolkit::logicalSize(*frame_);
    const QSizeF fillSize = toolkit::logicalSize(*fill_);
    toolkit::drawBitmap(painter, bar.center() - QPointF(frameSize.width() / 2, frameSize.height() / 2), *frame_);
    const QPointF at = bar.center() - QPointF(fillSize.width() / 2, fillSize.height() / 2);
    // Sizes are logical pixels, so a bitmap for a high-density screen is placed the same. Example:
    // a fill 180 wide at value 0.25 shows its left 45 pixels.
    const QRectF shown(0, 0, fillSize.width() * static_cast<double>(getValue()), fillSize.height());
    // At value 0 the width is 0 and no fill is drawn, only the frame.
    if (shown.width() > 0) toolkit::drawBitmapPart(painter, at, *fill_, shown);
}

}  // namespace nym
