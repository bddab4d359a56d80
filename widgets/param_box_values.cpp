/*
 * Holds the stateless conversions the parameter box runs its value through: normalised value to
 * list index and back, to a linear real value and back, and the mended truncation to a whole
 * number. It also holds the C-locale formatting of a value with its unit and the parser for typed
 * numbers.
 */
#include "widgets/param_box_values.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace nym::param_box {

int indexForNormalized(double n, int count) {
    if (count <= 1) return 0;
    if (n >= 1.0) return count - 1;
    // With count 4, n = 0.3 fails 0.3 < 0.25 and passes 0.3 < 0.5, so the index is 1.
    for (int i = 0; i < count; ++i) {
        if (n < static_cast<double>(i + 1) / count) return i;
    }
    return count - 1;
}

double normalizedForRealIndex(double index, int count) {
    if (count <= 1 || index >= count - 1) return 1.0;
    // Index 2 of 4 gives 2 / 3 × 1.001 ≈ 0.667, which indexForNormalized turns back into 2 because
    // 0.667 < 0.75.
    return std::max(0.0, index / (count - 1) * 1.001);
}

double normalizedForIndex(int index, int count) {
    if (count <= 1 || index >= count - 1) return 1.0;
    // Index 1 of 4 gives 0.25025, safely at or above the 0.25 edge, so indexForNormalized returns
    // 1.
    return std::max(0.0, static_cast<double>(index) / count * 1.001);
}

double realForNormalized(double n, double min, double max) {
    return min + (max - min) * n;
}

double normalizedForReal(double value, double min, double max) {
    // The check for an empty range avoids dividing by zero.
    return max != min ? (value - min) / (max - min) : 0.0;
}

int truncateMended(double value, double min, double max) {
    // For the range -10..10 the step is 1e-5, so -9.9999998 becomes -10.0000098 and truncates to
    // -10.
    const double step = 1e-6 * std::max({1.0, std::fabs(min), std::fabs(max)});
    return static_cast<int>(std::trunc(value + std::copysign(step, value)));
}

QString formatValue(const QString& format, double value, const QString& unit) {
    // QString::asprintf formats in the C locale; the unit goes in as UTF-8.
    const QByteArray pattern = format.toUtf8();
    const QByteArray text = unit.toUtf8();
    return QString::asprintf(pattern.constData(), value, text.constData());
}

std::optional<double> parseNumber(const QString& text) {
    // Leading spaces, a sign, "1.", ",5" and an exponent are all accepted; anything after the
    // number is ignored.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][-+]?\d+)?))"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(1).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // Out-of-range input such as "1e999" gives no number.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace nym::param_box
