// One biquad's coefficients, (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2),
// and the test that decides whether a set may reach a speaker.
#ifndef NYM_ENGINE_EQ_COEFFICIENTS_H
#define NYM_ENGINE_EQ_COEFFICIENTS_H

namespace nym::eq {

struct Coefficients {
    double b0;
    double b1;
    double b2;
    double a1;
    double a2;
};

inline constexpr Coefficients kUnity{1.0, 0.0, 0.0, 0.0, 0.0};

// True when all five are finite and both poles lie strictly inside the unit
// circle (the stability triangle |a2| < 1, |a1| < 1 + a2).
bool IsSound(const Coefficients& c);

}  // namespace nym::eq

#endif  // NYM_ENGINE_EQ_COEFFICIENTS_H
