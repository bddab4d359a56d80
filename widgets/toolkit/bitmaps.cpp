#include "widgets/toolkit/bitmaps.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace nym::toolkit {

QPixmap readBitmap(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) return QPixmap(path);
    return QPixmap::fromImage(std::move(image));
}

QSizeF logicalSize(const QPixmap& bitmap) {
    return bitmap.deviceIndependentSize();
}

void drawBitmapPart(QPainter& painter, QPointF at, const QPixmap& bitmap, const QRectF& source) {
    const qreal ratio = bitmap.devicePixelRatio();
    const QRectF pixels(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio);
    painter.drawPixmap(QRectF(at, source.size()), bitmap, pixels);
}

void drawBitmap(QPainter& painter, QPointF at, const QPixmap& bitmap) {
    drawBitmapPart(painter, at, bitmap, QRectF(QPointF(0, 0), logicalSize(bitmap)));
}

void drawBitmapFrame(QPainter& painter, QPointF at, const QPixmap& bitmap, int frame, int frames) {
    const QSizeF size = logicalSize(bitmap);
    const int count = std::max(1, frames);
    const qreal height = size.height() / count;
    const int index = std::clamp(frame, 0, count - 1);
    drawBitmapPart(painter, at, bitmap, QRectF(0, height * index, size.width(), height));
}

}  // namespace nym::toolkit
