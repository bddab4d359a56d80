// The skin's PNG writer: a drawing that 256 colours carry to within the
// error bound becomes a palette image, anything else keeps its exact colours
// as RGB or RGBA; every file reads back through Qt's own reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cstdlib>

#include "resources/skin_generator/png_writer.h"
#include "tests/support/temp_dir.h"

namespace {

int ColourCount(const QImage& image) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) colours.insert(straight.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The largest channel difference of the two images, premultiplied as drawn.
int LargestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r);
            const QRgb q = y.pixel(c, r);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

QImage Canvas(bool transparent) {
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? QColor(Qt::transparent) : QColor(0x17, 0x19, 0x1D));
    return image;
}

QImage FlatPanels() {
    QImage image = Canvas(false);
    QPainter p(&image);
    p.fillRect(10, 10, 60, 30, QColor(0x1F, 0x22, 0x28));
    p.fillRect(80, 10, 60, 30, QColor(0x4F, 0x9D, 0xDE));
    p.fillRect(10, 50, 130, 30, QColor(0x2B, 0x30, 0x38));
    return image;
}

// A soft shadow on transparency: one colour, every opacity.
QImage Shadow() {
    QImage image = Canvas(true);
    QPainter p(&image);
    QLinearGradient fade(0, 0, 160, 0);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(image.rect(), fade);
    return image;
}

// Panels with gentle gradients and anti-aliased text in two colours: the
// skin's kind of drawing, with far more than 256 colours.
QImage PanelWithText() {
    QImage image = Canvas(false);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 8, 0, 82);
    panel.setColorAt(0, QColor(0x1F, 0x22, 0x28));
    panel.setColorAt(1, QColor(0x1C, 0x1F, 0x24));
    p.setPen(QColor(0x3A, 0x41, 0x4B));
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(6.5, 8.5, 147, 73), 6, 6);
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x4F, 0x9D, 0xDE));
    p.drawText(QRectF(14, 12, 140, 30), QStringLiteral("LLFE RLFE CS"));
    p.setPen(QColor(0x9A, 0xA3, 0xAE));
    p.drawText(QRectF(14, 44, 140, 30), QStringLiteral("Studio monitor"));
    return image;
}

QImage Noise(bool translucent) {
    QImage image = Canvas(translucent);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = random.generate();
            image.setPixel(x, y, qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), translucent ? qAlpha(c) : 255)));
        }
    return image;
}

TEST(SkinPng, PaletteWhenItCarriesTheDrawingExactColoursOtherwise) {
    struct Case {
        const char* name;
        QImage image;
        int colourType;       // 2 RGB, 3 palette, 6 RGBA
        bool transparency;    // a tRNS chunk
        int largestError;     // against the drawing, premultiplied
        bool moreThan256;     // the drawing's own colours
    };
    const Case cases[] = {
        {"flat panels", FlatPanels(), 3, false, 0, false},
        {"a shadow on transparency", Shadow(), 3, true, 0, false},
        {"gradient panel with anti-aliased text", PanelWithText(), 3, false, skin_png::kMaxPaletteError, true},
        {"opaque noise", Noise(false), 2, false, 0, true},
        {"translucent noise", Noise(true), 6, false, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourCount(c.image) > 256, c.moreThan256) << c.name << ": the drawing is not what the case says";
        nym::test::TempDir dir;
        const QString path = QString::fromStdString(dir.File("bitmap.png"));
        ASSERT_TRUE(skin_png::SavePng(c.image, path)) << c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 26) << c.name;
        EXPECT_EQ(static_cast<int>(bytes[25]), c.colourType) << c.name;
        EXPECT_EQ(bytes.contains("tRNS"), c.transparency) << c.name;
        EXPECT_EQ(bytes.contains("PLTE"), c.colourType == 3) << c.name;

        const QImage read(path);
        ASSERT_EQ(read.size(), c.image.size()) << c.name;
        EXPECT_EQ(read.format() == QImage::Format_Indexed8, c.colourType == 3) << c.name;
        const int error = LargestDifference(read, c.image);
        if (c.largestError == 0) EXPECT_EQ(error, 0) << c.name;
        else EXPECT_LE(error, c.largestError) << c.name;
    }
}

TEST(SkinPng, ColourDistanceWeighsColourByOpacity) {
    struct Case {
        QRgb a;
        QRgb b;
        int distance;
    };
    const Case cases[] = {
        {qRgba(200, 10, 10, 255), qRgba(203, 10, 10, 255), 3},
        {qRgba(200, 10, 10, 255), qRgba(200, 10, 20, 255), 10},
        {qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 0), 0},   // invisible either way
        {qRgba(100, 0, 0, 128), qRgba(110, 0, 0, 128), 5},  // half seen
        {qRgba(100, 0, 0, 120), qRgba(100, 0, 0, 127), 7},  // opacity itself counts whole
        {qRgba(100, 0, 0, 0), qRgba(110, 0, 0, 255), 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skin_png::ColourDistance(c.a, c.b), c.distance) << std::hex << c.a << " " << c.b;
        EXPECT_EQ(skin_png::ColourDistance(c.b, c.a), c.distance) << std::hex << c.b << " " << c.a;
    }
}

}  // namespace
