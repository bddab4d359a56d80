#pragma once
// The EQ graph's axis mappings, value <-> pixel, kept free of any display so
// that they are tested alone. A logarithmic axis interpolates log10 of the
// value; y grows downwards on screen, so the y mapping is flipped.
#include <QRectF>

namespace nym::toolkit {

struct AxisScale {
    double min = 0.0;  // the first grid value
    double max = 1.0;  // the last grid value
    bool logarithmic = false;
};

// Where `value` lies on the axis, 0 at min and 1 at max (not clamped).
double AxisFraction(const AxisScale& axis, double value);
// The value at `fraction` of the axis.
double AxisValue(const AxisScale& axis, double fraction);

// x pixel = left + width x fraction; y pixel = top + height x (1 - fraction).
// With `clamp` the pixel is held inside the plot rectangle.
double XToPixel(const AxisScale& axis, const QRectF& plot, double value, bool clamp = false);
double YToPixel(const AxisScale& axis, const QRectF& plot, double value, bool clamp = false);
double PixelToX(const AxisScale& axis, const QRectF& plot, double pixel, bool clamp = false);
double PixelToY(const AxisScale& axis, const QRectF& plot, double pixel, bool clamp = false);

}  // namespace nym::toolkit
