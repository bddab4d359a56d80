#include "tabs/graph_axis.h"

#include <algorithm>
#include <cmath>

namespace nym::toolkit {

namespace {

double Scaled(const AxisScale& axis, double value) {
    return axis.logarithmic ? std::log10(value) : value;
}

double ClampTo(double v, double a, double b) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

}  // namespace

double AxisFraction(const AxisScale& axis, double value) {
    const double lo = Scaled(axis, axis.min);
    const double span = Scaled(axis, axis.max) - lo;
    return span == 0.0 ? 0.0 : (Scaled(axis, value) - lo) / span;
}

double AxisValue(const AxisScale& axis, double fraction) {
    const double lo = Scaled(axis, axis.min);
    const double v = lo + fraction * (Scaled(axis, axis.max) - lo);
    return axis.logarithmic ? std::pow(10.0, v) : v;
}

double XToPixel(const AxisScale& axis, const QRectF& plot, double value, bool clamp) {
    const double px = plot.left() + plot.width() * AxisFraction(axis, value);
    return clamp ? ClampTo(px, plot.left(), plot.right()) : px;
}

double YToPixel(const AxisScale& axis, const QRectF& plot, double value, bool clamp) {
    const double py = plot.top() + plot.height() * (1.0 - AxisFraction(axis, value));
    return clamp ? ClampTo(py, plot.top(), plot.bottom()) : py;
}

double PixelToX(const AxisScale& axis, const QRectF& plot, double pixel, bool clamp) {
    if (clamp) pixel = ClampTo(pixel, plot.left(), plot.right());
    return AxisValue(axis, plot.width() == 0.0 ? 0.0 : (pixel - plot.left()) / plot.width());
}

double PixelToY(const AxisScale& axis, const QRectF& plot, double pixel, bool clamp) {
    if (clamp) pixel = ClampTo(pixel, plot.top(), plot.bottom());
    return AxisValue(axis, plot.height() == 0.0 ? 0.0 : 1.0 - (pixel - plot.top()) / plot.height());
}

}  // namespace nym::toolkit
