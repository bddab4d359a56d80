#pragma once
// The progress view drawn from two bitmaps: the bar's frame, and its fill cut
// to the filled fraction. Value, message and percentage as the plain view.
#include "widgets/progress_bar_view.h"

namespace nym {

class CQMXStrata900ProgressBarView : public CQMXProgressBarView {
    Q_OBJECT
public:
    // Without either bitmap the bar is drawn as the plain view draws it.
    CQMXStrata900ProgressBarView(QWidget* parent, const QRect& rect, const QString& text, const QPixmap* background,
                                 const QPixmap* frame, const QPixmap* fill);

protected:
    void paintBar(QPainter& painter, const QRectF& bar) override;

private:
    const QPixmap* frame_;
    const QPixmap* fill_;
};

}  // namespace nym
