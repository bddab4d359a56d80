#include "widgets/toolkit/bitmaps.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <utility>

namespace nym::toolkit {

namespace {

QPixmap FromImage(QImage image) {
    // A palette image stays 8-bit, a quarter of the memory of 32 bits;
    // drawBitmapPart expands the part it draws.
    const Qt::ImageConversionFlags keep =
        image.format() == QImage::Format_Indexed8 ? Qt::NoFormatConversion : Qt::AutoColor;
    return QPixmap::fromImage(std::move(image), keep);
}

}  // namespace

QPixmap readBitmap(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) return QPixmap(path);
    return FromImage(std::move(image));
}

QPixmap decodeBitmap(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (!image.isNull()) return FromImage(std::move(image));
    QPixmap byContent;
    byContent.loadFromData(bytes);
    return byContent;
}

QSizeF logicalSize(const QPixmap& bitmap) {
    return bitmap.deviceIndependentSize();
}

void drawBitmapPart(QPainter& painter, QPointF at, const QPixmap& bitmap, const QRectF& source) {
    const qreal ratio = bitmap.devicePixelRatio();
    const QRectF pixels(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio);
    const QRectF target(at, source.size());
    if (bitmap.depth() != 8) {
        painter.drawPixmap(target, bitmap, pixels);
        return;
    }
    // A palette bitmap: the painter would look up and premultiply every pixel
    // through its slowest path, about ten times the work of a 32-bit copy.
    // Only the part drawn is expanded to 32 bits here, through a table, a band
    // of rows at a time (a few kilobytes, not a second copy of a window-sized
    // bitmap), and each band copied.
    const QRect part = pixels.toAlignedRect() & QRect(QPoint(0, 0), bitmap.size());
    if (part.isEmpty()) return;
    const QImage whole = bitmap.toImage();
    const bool alpha = whole.hasAlphaChannel();
    std::array<QRgb, 256> table{};  // indices past the colour table stay transparent black
    const QList<QRgb> colours = whole.colorTable();
    for (qsizetype i = 0; i < std::min<qsizetype>(colours.size(), 256); ++i)
        table[static_cast<size_t>(i)] = alpha ? qPremultiply(colours[i]) : (colours[i] | 0xFF000000u);
    constexpr int kBandRows = 16;
    QImage band(part.width(), std::min(kBandRows, part.height()),
                alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = part.top(); y <= part.bottom(); y += kBandRows) {
        const int rows = std::min(kBandRows, part.bottom() + 1 - y);
        for (int r = 0; r < rows; ++r) {
            const uchar* from = whole.constScanLine(y + r) + part.left();
            auto* into = reinterpret_cast<QRgb*>(band.scanLine(r));
            for (int x = 0; x < part.width(); ++x) into[x] = table[from[x]];
        }
        const QRectF drawn = QRectF(part.left(), y, part.width(), rows) & pixels;
        const QRectF onto(target.topLeft() + (drawn.topLeft() - pixels.topLeft()) / ratio, drawn.size() / ratio);
        painter.drawImage(onto, band, drawn.translated(-part.left(), -y));
    }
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
