#pragma once
// Helpers for the widget tests: a listener that records every call, and
// rendering a widget into an image at a device pixel ratio.
#include "widgets/toolkit/control.h"

#include <QImage>

#include <vector>

namespace nym::testing {

struct ListenerCall {
    toolkit::CControl* control;
    int tag;
    float value;
};

class RecordingListener : public toolkit::CControlListener {
public:
    void valueChanged(toolkit::CControl* control) override {
        calls.push_back({control, control->getTag(), control->getValue()});
    }
    std::vector<float> values() const;
    // The calls a listener acting on presses acts on (value above 0.5).
    int presses() const;
    std::vector<ListenerCall> calls;
};

// `widget` as it draws itself, at `ratio` device pixels per logical pixel.
QImage render(QWidget* widget, qreal ratio = 1.0);

// A two-state strip for tests: the top half `first`, the bottom half `second`.
QPixmap twoStateStrip(QSize half, QColor first, QColor second, qreal ratio = 1.0);

}  // namespace nym::testing
