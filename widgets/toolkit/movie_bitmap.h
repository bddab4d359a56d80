#pragma once
// The toolkit's animation: one frame of a vertical bitmap strip, chosen by
// the value (0 the first frame, 1 the last). It takes no input; the creator
// gives it an accessible name, as it shows no text.
#include "widgets/toolkit/control.h"

#include <QLabel>

namespace nym::toolkit {

class CMovieBitmap : public QLabel, public CControl {
    Q_OBJECT
public:
    // `frames` 0: as many frames as the view's height fits into the strip.
    CMovieBitmap(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QPixmap* strip,
                 int frames = 0);

    void setStrip(const QPixmap* strip, int frames = 0);
    int frameCount() const;
    // The frame the value shows.
    int currentFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap* strip_;
    int frames_;
};

}  // namespace nym::toolkit
