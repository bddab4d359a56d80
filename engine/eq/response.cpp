#include "engine/eq/response.h"

#include <cmath>

namespace nym::eq {

namespace {

constexpr double kPi = 3.141592653589793;

// The unit-circle point e^-jw and its square, shared by every section of a
// stage: one sine and one cosine per frequency.
struct Point {
    double c1;
    double s1;
    double c2;
    double s2;
};

Point At(double frequency, double sampleRate) {
    const double w = 2.0 * kPi * frequency / sampleRate;
    const double c = std::cos(w);
    const double s = std::sin(w);
    return Point{c, s, 1.0 - 2.0 * s * s, 2.0 * s * c};
}

// |H|^2 from the complex numerator and denominator: summing before squaring
// keeps a zero on the unit circle near 0, so a true notch shows as one.
double SquaredMagnitude(const Coefficients& c, const Point& p) {
    const double nr = c.b0 + c.b1 * p.c1 + c.b2 * p.c2;
    const double ni = c.b1 * p.s1 + c.b2 * p.s2;
    const double dr = 1.0 + c.a1 * p.c1 + c.a2 * p.c2;
    const double di = c.a1 * p.s1 + c.a2 * p.s2;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

double DbFromSquared(double m2) {
    const double db = 10.0 * std::log10(m2);
    return db > kFloorDb ? db : kFloorDb;
}

Response FromSquared(double m2) { return Response{std::sqrt(m2), DbFromSquared(m2)}; }

}  // namespace

Response Evaluate(const Coefficients& c, double frequency, double sampleRate) {
    return FromSquared(SquaredMagnitude(c, At(frequency, sampleRate)));
}

Response SectionResponse(BiquadSection& section, double frequency) {
    return Evaluate(section.Read(), frequency, section.sampleRate);
}

Response ChainResponse(SpeakerEq& eq, unsigned stage, double frequency) {
    double m2 = 1.0;
    if (stage < kStages) {
        double rate = 0.0;
        Point p{};
        for (unsigned b = 0; b < kBands; ++b) {
            BiquadSection& sec = eq.Section(b, stage);
            // The bands of a stage share their rate: one point for all four.
            if (sec.sampleRate != rate) {
                rate = sec.sampleRate;
                p = At(frequency, rate);
            }
            m2 *= SquaredMagnitude(sec.Read(), p);
        }
    }
    return FromSquared(m2);
}

void ChainCurve(SpeakerEq& eq, unsigned stage, const double* frequencies, double* db, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) db[i] = ChainResponse(eq, stage, frequencies[i]).db;
}

void ChainCurve(const Coefficients* sections, std::size_t count, double sampleRate, const double* frequencies,
                double* db, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = At(frequencies[i], sampleRate);
        double m2 = 1.0;
        for (std::size_t s = 0; s < count; ++s) m2 *= SquaredMagnitude(sections[s], p);
        db[i] = DbFromSquared(m2);
    }
}

}  // namespace nym::eq
