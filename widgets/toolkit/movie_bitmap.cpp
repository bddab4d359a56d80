/*
 * Shows one frame of a vertical bitmap strip. frameCount takes the given count, or divides the
 * strip's height by the view's. currentFrame maps the normalized value onto those frames, and
 * paintEvent draws that frame at the top left.
 */
#include "widgets/toolkit/movie_bitmap.h"

#include "widgets/toolkit/bitmaps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace nym::toolkit {

CMovieBitmap::CMovieBitmap(QWidget* parent, const QRect& rect, CControlListener* listener, int tag,
                           const QPixmap* strip, int frames)
    : QLabel(parent), CControl(this, listener, tag), strip_(strip), frames_(frames) {
    setGeometry(rect);
}

void CMovieBitmap::setStrip(const QPixmap* strip, int frames) {
    strip_ = strip;
    frames_ = frames;
    update();
}

int CMovieBitmap::frameCount() const {
    if (frames_ > 0) return frames_;
    if (strip_ == nullptr || strip_->isNull() || height() <= 0) return 1;
    // Example: a strip 400 logical pixels tall in a view 40 high gives 10 frames; a strip shorter
    // than the view gives 1.
    return std::max(1, static_cast<int>(logicalSize(*strip_).height()) / height());
}

int CMovieBitmap::currentFrame() const {
    // Example: 10 frames at normalized 0.5 gives lround(4.5) = 5. When min equals max the
    // normalized value is 0, so frame 0 shows.
    return static_cast<int>(std::lround(getValueNormalized() * static_cast<float>(frameCount() - 1)));
}

void CMovieBitmap::paintEvent(QPaintEvent* /*event*/) {
    // Without a strip nothing is drawn, not even a background.
    if (strip_ == nullptr || strip_->isNull()) return;
    QPainter painter(this);
    drawBitmapFrame(painter, QPointF(0, 0), *strip_, currentFrame(), frameCount());
}

}  // namespace nym::toolkit
