#pragma once
// The one place where the font names of the behaviour ("Arial", "Tahoma")
// become the free family installed here, and where their sizes become pixels.
#include <QFont>

namespace nym::toolkit {

// The family every name maps to: metric-compatible with Arial (Debian fonts-liberation2).
inline constexpr const char* kFontFamily = "Liberation Sans";

// Pixel height of a size the behaviour gives in points. Sizes are fixed in
// pixels, not points, so a fixed-size skin looks the same at any logical DPI;
// high-density screens scale them with the device pixel ratio.
int FontPixelSize(int points);

// The font for `name` (any of the behaviour's names, or null) at `points`.
QFont Font(const char* name, int points, bool bold = false);

}  // namespace nym::toolkit
