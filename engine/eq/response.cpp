#include "engine/eq/response.h"

#include <cmath>

namespace nym::eq {

namespace {

constexpr double kTwoPi = 6.283185307179586;

double ToDb(double magnitude) {
    const double db = 20.0 * std::log10(magnitude);
    return db > kFloorDb ? db : kFloorDb;
}

// |H| at angular frequency w (radians per sample).
double Magnitude(const Coefficients& c, double w) {
    const double c1 = std::cos(w);
    const double s1 = std::sin(w);
    const double c2 = std::cos(2.0 * w);
    const double s2 = std::sin(2.0 * w);
    const double nr = c.b0 + c.b1 * c1 + c.b2 * c2;
    const double ni = -(c.b1 * s1 + c.b2 * s2);
    const double dr = 1.0 + c.a1 * c1 + c.a2 * c2;
    const double di = -(c.a1 * s1 + c.a2 * s2);
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

}  // namespace

Response Evaluate(const Coefficients& c, double frequency, double sampleRate) {
    const double m = Magnitude(c, kTwoPi * frequency / sampleRate);
    return Response{m, ToDb(m)};
}

Response SectionResponse(BiquadSection& section, double frequency) {
    return Evaluate(section.Read(), frequency, section.sampleRate);
}

Response ChainResponse(SpeakerEq& eq, unsigned stage, double frequency) {
    double m = 1.0;
    if (stage < kStages) {
        for (unsigned b = 0; b < kBands; ++b) m *= SectionResponse(eq.Section(b, stage), frequency).magnitude;
    }
    return Response{m, ToDb(m)};
}

void ChainCurve(SpeakerEq& eq, unsigned stage, const double* frequencies, double* db, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) db[i] = ChainResponse(eq, stage, frequencies[i]).db;
}

}  // namespace nym::eq
