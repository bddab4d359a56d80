#include "widgets/toolkit/fonts.h"

#include <algorithm>
#include <cmath>

namespace nym::toolkit {

namespace {
// The behaviour's sizes are small (9 points for plain captions); drawn 1:1 in
// pixels they are hard to read, so every size grows by the same factor and
// their proportions stay.
constexpr double kPixelsPerPoint = 1.25;
}  // namespace

int FontPixelSize(int points) {
    return std::max(1, static_cast<int>(std::lround(points * kPixelsPerPoint)));
}

QFont Font(const char* /*name*/, int points, bool bold) {
    // Arial and Tahoma both map to the one family: the look has one typeface.
    QFont font(QString::fromLatin1(kFontFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize(points));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

}  // namespace nym::toolkit
