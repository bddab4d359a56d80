#include "png_writer.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace skin_png {
namespace {

uint32_t Crc32(const QByteArray& data, uint32_t crc = 0xFFFFFFFFu) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    for (const char byte : data) crc = table[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
    return crc;
}

void BigEndian(QByteArray& out, uint32_t v) {
    out.append(static_cast<char>(v >> 24)).append(static_cast<char>(v >> 16));
    out.append(static_cast<char>(v >> 8)).append(static_cast<char>(v));
}

void Chunk(QByteArray& png, const char* type, const QByteArray& data) {
    BigEndian(png, static_cast<uint32_t>(data.size()));
    QByteArray typed(type, 4);
    typed.append(data);
    png.append(typed);
    BigEndian(png, Crc32(typed) ^ 0xFFFFFFFFu);
}

// The file around the rows (each already led by its filter byte): colour
// type 2 (RGB), 3 (palette) or 6 (RGBA), 8 bits, deflate level 9.
bool WriteFile(const QString& path, QSize size, char colourType, const QByteArray& rows,
               const QByteArray& palette = {}, const QByteArray& alphas = {}) {
    QByteArray header;
    BigEndian(header, static_cast<uint32_t>(size.width()));
    BigEndian(header, static_cast<uint32_t>(size.height()));
    header.append('\x08').append(colourType).append('\0').append('\0').append('\0');
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    if (!palette.isEmpty()) Chunk(png, "PLTE", palette);
    if (!alphas.isEmpty()) Chunk(png, "tRNS", alphas);
    Chunk(png, "IDAT", qCompress(rows, 9).mid(4));  // qCompress puts the length before the zlib stream
    Chunk(png, "IEND", QByteArray());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.flush();
}

bool SaveTrueColour(const QImage& straight, const QString& path) {
    bool opaque = true;
    for (int y = 0; y < straight.height() && opaque; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) opaque = opaque && qAlpha(row[x]) == 255;
    }
    // Opaque drawings go without an alpha channel: they then decode straight
    // into the screen's own format, with nothing to premultiply.
    const QImage pixels = straight.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const qsizetype rowBytes = qsizetype(pixels.width()) * (opaque ? 3 : 4);
    QByteArray rows;
    rows.reserve((rowBytes + 1) * pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        rows.append('\0');  // filter type none
        rows.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes);
    }
    return WriteFile(path, pixels.size(), opaque ? '\x02' : '\x06', rows);
}

// Each colour of the image with its pixel count, the most frequent first
// (ties by value, so that the output is the same on every build).
std::vector<std::pair<unsigned, int64_t>> Histogram(const QImage& straight) {
    std::unordered_map<unsigned, int64_t> counts;
    for (int y = 0; y < straight.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) ++counts[row[x]];
    }
    std::vector<std::pair<unsigned, int64_t>> colours(counts.begin(), counts.end());
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return colours;
}

}  // namespace

int ColourDistance(unsigned a, unsigned b) {
    const int colour = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
    const int opacity = std::max(qAlpha(a), qAlpha(b));
    return std::max(std::abs(qAlpha(a) - qAlpha(b)), (colour * opacity + 127) / 255);
}

Palette ChoosePalette(const QImage& image) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    const auto colours = Histogram(straight);
    Palette palette;
    constexpr size_t kEntries = 256;
    if (colours.size() <= kEntries) {
        for (const auto& c : colours) palette.colours.append(c.first);
        return palette;
    }
    // The most frequent half, then farthest-first: each step takes the colour
    // that lies farthest from every colour taken so far.
    std::vector<int> error(colours.size(), 256);
    auto take = [&](size_t index) {
        palette.colours.append(colours[index].first);
        for (size_t i = 0; i < colours.size(); ++i)
            error[i] = std::min(error[i], ColourDistance(colours[i].first, colours[index].first));
    };
    for (size_t i = 0; i < kEntries / 2; ++i) take(i);
    while (static_cast<size_t>(palette.colours.size()) < kEntries)
        take(static_cast<size_t>(std::max_element(error.begin(), error.end()) - error.begin()));
    palette.maxError = *std::max_element(error.begin(), error.end());
    return palette;
}

bool SavePng(const QImage& image, const QString& path) {
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    const Palette palette = ChoosePalette(straight);
    if (palette.maxError > kMaxPaletteError) return SaveTrueColour(straight, path);

    // Every colour of the image maps to its nearest palette entry.
    std::unordered_map<unsigned, uint8_t> index;
    QByteArray rows;
    rows.reserve((qsizetype(straight.width()) + 1) * straight.height());
    for (int y = 0; y < straight.height(); ++y) {
        rows.append('\0');  // filter type none
        const auto* row = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            auto it = index.find(row[x]);
            if (it == index.end()) {
                int best = 0;
                for (int k = 1; k < palette.colours.size(); ++k)
                    if (ColourDistance(row[x], palette.colours[k]) < ColourDistance(row[x], palette.colours[best]))
                        best = k;
                it = index.emplace(row[x], static_cast<uint8_t>(best)).first;
            }
            rows.append(static_cast<char>(it->second));
        }
    }
    QByteArray rgb;
    QByteArray alphas;
    bool translucent = false;
    for (const unsigned c : palette.colours) {
        rgb.append(static_cast<char>(qRed(c))).append(static_cast<char>(qGreen(c))).append(static_cast<char>(qBlue(c)));
        alphas.append(static_cast<char>(qAlpha(c)));
        translucent = translucent || qAlpha(c) != 255;
    }
    return WriteFile(path, straight.size(), '\x03', rows, rgb, translucent ? alphas : QByteArray());
}

}  // namespace skin_png
