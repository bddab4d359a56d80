#pragma once
// The value rules of the parameter box, as pure functions: normalised value
// to list index and back, to a real value and back, and the one truncation
// every real value takes on its way to a whole number.
#include <QString>

#include <optional>

namespace nym::param_box {

// The list index for normalised `n` among `count` entries: the last entry at
// n = 1, otherwise the first i with n < (i + 1) / count.
int indexForNormalized(double n, int count);

// The normalised value that selects index `index` of `count` entries as the
// setter of a real value computes it: index / (count - 1) × 1.001, or 1 for
// the last index or beyond. The factor keeps the value off the lower edge of
// its index's interval.
double normalizedForRealIndex(double index, int count);
// As the index setter computes it: index / count × 1.001, or 1 for the last index or beyond.
double normalizedForIndex(int index, int count);

// min + (max - min) × n, and back (0 when min equals max).
double realForNormalized(double n, double min, double max);
double normalizedForReal(double value, double min, double max);

// `value` truncated toward zero after a tiny step away from zero, so that a
// value that went through the normalised form and lost a little on the way
// (−9.9999998 for −10) still lands on its whole number. The step is a
// millionth of the range's largest magnitude: far below anything the box shows.
int truncateMended(double value, double min, double max);

// printf-style `format` applied to `value` and `unit` ("%3.1f %s"). Always the
// C locale's decimal point, as the texts are fixed.
QString formatValue(const QString& format, double value, const QString& unit);

// The number a user typed: the leading number of `text` (a unit after it is
// allowed; a comma counts as the decimal point); none when there is no number.
std::optional<double> parseNumber(const QString& text);

}  // namespace nym::param_box
