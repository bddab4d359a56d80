#pragma once
// The skin's PNG files. Two choices here make the program start faster and
// smaller, at the same look:
//  * every row is written with filter "none": libpng's own choice (Paeth,
//    average) makes decoding about twice as slow, and flat colour and
//    gradients compress as well without filters;
//  * a drawing that 256 colours can carry is written as a palette image. Qt
//    reads it as an 8-bit indexed image, which the program keeps as it is: a
//    quarter of the memory of 32-bit pixels, and a quarter of the data to
//    inflate.
#include <QImage>
#include <QString>

namespace skin_png {

// How far a palette colour may lie from a pixel it stands for: 8-bit levels
// in any channel, the colour channels weighted by the pixel's opacity. The
// most frequent colours are kept exactly; rarer in-between shades, such as
// those of anti-aliased edges, move by less than the eye tells apart there.
inline constexpr int kMaxPaletteError = 4;

// The largest channel difference between `a` and `b` (straight alpha), the
// colour channels weighted by the larger of the two opacities.
int ColourDistance(unsigned a, unsigned b);

struct Palette {
    QList<unsigned> colours;  // straight-alpha ARGB, at most 256
    int maxError = 0;         // over every pixel of the image
};

// The palette for `image` (any format): its colours when there are at most
// 256, else the 256 that leave the smallest largest error, found greedily:
// the most frequent half, then one by one the colour farthest from all taken.
Palette ChoosePalette(const QImage& image);

// Writes `image` to `path`: as a palette image when ChoosePalette's error is
// within kMaxPaletteError, else as 8-bit RGB (opaque) or RGBA. False when the
// file cannot be written.
bool SavePng(const QImage& image, const QString& path);

}  // namespace skin_png
