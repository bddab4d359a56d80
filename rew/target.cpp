#include "rew/target.h"

#include <cmath>
#include <complex>

namespace nym::rew {
namespace {

constexpr double kPi = 3.141592653589793;

Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    return Biquad{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// First-order shelf, low (gain at DC) or high (gain at half the rate), with
// its geometric centre at fc.
Biquad FirstOrderShelf(bool high, double fc, double gainDb, double fs) {
    const double g = std::pow(10.0, (high ? -gainDb : gainDb) / 20.0);
    const double r = std::sqrt(g);
    const double k = std::tan(kPi * fc / fs);
    Biquad s = Normalised(1.0 + k * r, k * r - 1.0, 0.0, 1.0 + k / r, k / r - 1.0, 0.0);
    if (high) {  // A times the low shelf of 1/A: unity at DC, A at half the rate
        const double a = 1.0 / g;
        s.b0 *= a;
        s.b1 *= a;
    }
    return s;
}

Biquad Shelf(bool high, double fc, double gainDb, double q, double slopeDb, double fs) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * kPi * fc / fs;
    const double c = std::cos(w);
    double alpha = 0.0;
    if (slopeDb > 0.0) {
        const double s = slopeDb / 12.0;  // 12 dB per octave is the cookbook's slope 1
        alpha = std::sin(w) / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0);
    } else {
        alpha = std::sin(w) / (2.0 * q);
    }
    const double ra = 2.0 * std::sqrt(a) * alpha;
    if (!high)
        return Normalised(a * ((a + 1) - (a - 1) * c + ra), 2 * a * ((a - 1) - (a + 1) * c),
                          a * ((a + 1) - (a - 1) * c - ra), (a + 1) + (a - 1) * c + ra, -2 * ((a - 1) + (a + 1) * c),
                          (a + 1) + (a - 1) * c - ra);
    return Normalised(a * ((a + 1) + (a - 1) * c + ra), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - ra), (a + 1) - (a - 1) * c + ra, 2 * ((a - 1) - (a + 1) * c),
                      (a + 1) - (a - 1) * c - ra);
}

bool DesignAny(const Filter& f, double fs, Biquad& out);

}  // namespace

double ShelfCentre(const Filter& f) {
    if (f.kind != Kind::kLowShelfCorner && f.kind != Kind::kHighShelfCorner) return f.frequency;
    const double ratio = std::pow(2.0, std::fabs(f.gain) / (2.0 * f.slope));
    return f.kind == Kind::kLowShelfCorner ? f.frequency * ratio : f.frequency / ratio;
}

bool Design(const Filter& f, double fs, Biquad& out) {
    Biquad s;
    if (!DesignAny(f, fs, s)) return false;
    if (!std::isfinite(s.b0) || !std::isfinite(s.b1) || !std::isfinite(s.b2) || !std::isfinite(s.a1) ||
        !std::isfinite(s.a2))
        return false;
    out = s;
    return true;
}

namespace {

bool DesignAny(const Filter& f, double fs, Biquad& out) {
    if (!f.active()) return false;
    const double w = 2.0 * kPi * f.frequency / fs;
    const double c = std::cos(w);
    const double alpha = f.q > 0.0 ? std::sin(w) / (2.0 * f.q) : 0.0;
    switch (f.kind) {
        case Kind::kPeak: {
            const double a = std::pow(10.0, f.gain / 40.0);
            out = Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
            return true;
        }
        case Kind::kLowPass:
            out = Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
            return true;
        case Kind::kHighPass:
            out = Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
            return true;
        case Kind::kBandPass:  // 0 dB at the peak
            out = Normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
            return true;
        case Kind::kNotch:
            out = Normalised(1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha);
            return true;
        case Kind::kAllPass:
            out = Biquad{};
            return true;
        case Kind::kLowShelf:
        case Kind::kHighShelf:
            out = Shelf(f.kind == Kind::kHighShelf, f.frequency, f.gain, f.q, f.slope, fs);
            return true;
        case Kind::kLowShelfCorner:
        case Kind::kHighShelfCorner: {
            const bool high = f.kind == Kind::kHighShelfCorner;
            const double centre = ShelfCentre(f);
            out = f.slope == 6.0 ? FirstOrderShelf(high, centre, f.gain, fs)
                                 : Shelf(high, centre, f.gain, 1.0 / std::sqrt(2.0), 0.0, fs);
            return true;
        }
        case Kind::kNone:
        case Kind::kOther:
            break;
    }
    return false;
}

}  // namespace

double ResponseDb(const Biquad& s, double frequency, double fs) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / fs);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h = (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    const double m = std::abs(h);
    return m > 1e-20 ? 20.0 * std::log10(m) : -400.0;
}

double TargetDb(const std::vector<Filter>& filters, double frequency, double fs) {
    double db = 0.0;
    for (const Filter& f : filters) {
        Biquad s;
        if (Design(f, fs, s)) db += ResponseDb(s, frequency, fs);
    }
    return db;
}

std::vector<double> AudioBand(int n) {
    std::vector<double> hz(static_cast<std::size_t>(n));
    const double low = std::log10(20.0);
    const double high = std::log10(20000.0);
    for (int i = 0; i < n; ++i) hz[static_cast<std::size_t>(i)] = std::pow(10.0, low + i * (high - low) / (n - 1));
    return hz;
}

}  // namespace nym::rew
