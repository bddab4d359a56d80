// Palette (8-bit) bitmaps: read as they are stored, they draw exactly as
// their 32-bit form would (whole or in part, across the expansion's row bands,
// at ratio 1 and 2, translucent, at reduced opacity), and a container with
// such a background repaints just the part asked for, in the right place.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include "tests/support/temp_dir.h"
#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/view_container.h"

namespace nym::toolkit {
namespace {

// w x h pixels from a 37-colour table, no two neighbours alike; some colours
// translucent (one fully transparent) when asked.
QImage PaletteImage(int w, int h, bool translucent) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 37; ++i)
        colours.append(qRgba(i * 7, 255 - i * 5, (i * 53) % 256, translucent ? (i * 29) % 256 : 255));
    image.setColorTable(colours);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, static_cast<uint>((x * 3 + y * 5) % 37));
    return image;
}

QPixmap Bitmap(const QImage& image, qreal ratio, Qt::ImageConversionFlags flags) {
    QPixmap pixmap = QPixmap::fromImage(image, flags);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

TEST(PaletteBitmaps, ReadAsStoredAndDrawAsTheir32BitForm) {
    struct Case {
        const char* name;
        bool translucent;
        qreal ratio;
        QRectF source;  // logical
        QPointF at;
        qreal opacity;
    };
    const Case cases[] = {
        {"whole, opaque", false, 1, {0, 0, 50, 40}, {3, 4}, 1},
        {"part across row bands", false, 1, {7, 5, 30, 33}, {10, 2}, 1},
        {"translucent part", true, 1, {2, 3, 40, 35}, {0, 0}, 1},
        {"translucent, at disabled opacity", true, 1, {0, 0, 50, 40}, {5, 5}, 0.45},
        {"2x part", false, 2, {3, 6, 20, 17}, {4, 4}, 1},
        {"2x translucent whole", true, 2, {0, 0, 50, 40}, {1, 2}, 1},
        {"half-row frame of a strip", false, 1, {0, 13.5, 50, 13.5}, {2, 2}, 1},
    };
    for (const Case& c : cases) {
        const QImage image = PaletteImage(static_cast<int>(50 * c.ratio), static_cast<int>(40 * c.ratio), c.translucent);
        // The reader keeps a palette file as 8 bits.
        test::TempDir dir;
        const QString file = QString::fromStdString(dir.File("palette.png"));
        ASSERT_TRUE(image.save(file, "PNG"));
        QPixmap palette = readBitmap(file, "png");
        ASSERT_EQ(palette.depth(), 8) << c.name;
        palette.setDevicePixelRatio(c.ratio);
        const QPixmap full = Bitmap(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), c.ratio, {});

        QImage got(QSize(64, 48) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        got.setDevicePixelRatio(c.ratio);
        got.fill(qRgb(20, 40, 60));
        QImage want = got.copy();
        const auto draw = [&c](QImage& canvas, const QPixmap& bitmap) {
            QPainter painter(&canvas);
            painter.setOpacity(c.opacity);
            drawBitmapPart(painter, c.at, bitmap, c.source);
        };
        draw(got, palette);
        draw(want, full);
        EXPECT_EQ(got, want) << c.name;
        EXPECT_NE(got.pixel(QPoint(10, 10) * c.ratio), qRgb(20, 40, 60)) << c.name << ": nothing drawn";
    }
}

TEST(PaletteBitmaps, ContainerRepaintsOnlyThePartAskedFor) {
    const QImage source = PaletteImage(60, 50, false);
    const QPixmap background = Bitmap(source, 1, Qt::NoFormatConversion);
    ASSERT_EQ(background.depth(), 8);
    CViewContainer container(nullptr, QRect(0, 0, 60, 50), &background);
    QImage canvas(60, 50, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::magenta);
    const QRect part(13, 7, 20, 30);
    container.render(&canvas, part.topLeft(), QRegion(part), {});  // the part lands where it is
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb expected = part.contains(x, y) ? source.pixel(x, y) : QColor(Qt::magenta).rgba();
            ASSERT_EQ(canvas.pixel(x, y), expected) << "at " << x << ", " << y;
        }
}

}  // namespace
}  // namespace nym::toolkit
