#include "support/widget_testing.h"

#include <QPainter>
#include <QWidget>

namespace nym::testing {

std::vector<float> RecordingListener::values() const {
    std::vector<float> result;
    for (const ListenerCall& call : calls) result.push_back(call.value);
    return result;
}

int RecordingListener::presses() const {
    int count = 0;
    for (const ListenerCall& call : calls) count += call.value > 0.5F ? 1 : 0;
    return count;
}

QImage render(QWidget* widget, qreal ratio) {
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QPixmap twoStateStrip(QSize half, QColor first, QColor second, qreal ratio) {
    QPixmap strip(QSize(half.width(), half.height() * 2) * ratio);
    strip.setDevicePixelRatio(ratio);
    QPainter painter(&strip);
    painter.fillRect(QRect(0, 0, half.width(), half.height()), first);
    painter.fillRect(QRect(0, half.height(), half.width(), half.height()), second);
    return strip;
}

}  // namespace nym::testing
