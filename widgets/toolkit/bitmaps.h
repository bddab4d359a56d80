#pragma once
// Drawing skin bitmaps at their logical size. A bitmap may be drawn at twice
// its size (device pixel ratio 2) for high-density screens; every rectangle
// here is in logical pixels, so such a bitmap is drawn sharp, never scaled.
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace nym::toolkit {

// Reads the image file `path` as `format` ("png", "bmp": Qt's own readers),
// without sniffing its content: sniffing loads every image plugin installed
// (SVG, JPEG, ...), which costs start-up time. If that fails the content
// decides, as QPixmap::load does. Null when nothing reads it.
QPixmap readBitmap(const QString& path, const char* format);
// The same for the bytes of an image file read elsewhere.
QPixmap decodeBitmap(const QByteArray& bytes, const char* format);

// The size of `bitmap` in logical pixels.
QSizeF logicalSize(const QPixmap& bitmap);

// Draws the part `source` of `bitmap` (logical pixels) with its top left at `at`.
void drawBitmapPart(QPainter& painter, QPointF at, const QPixmap& bitmap, const QRectF& source);

// Draws `bitmap` whole with its top left at `at`.
void drawBitmap(QPainter& painter, QPointF at, const QPixmap& bitmap);

// Draws frame `frame` of `frames` equal frames stacked top to bottom in
// `bitmap` (a strip: a two-state button, an animation) at `at`.
void drawBitmapFrame(QPainter& painter, QPointF at, const QPixmap& bitmap, int frame, int frames);

}  // namespace nym::toolkit
