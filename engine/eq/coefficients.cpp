#include "engine/eq/coefficients.h"

#include <cmath>

namespace nym::eq {

bool IsSound(const Coefficients& c) {
    const bool finite = std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
                        std::isfinite(c.a1) && std::isfinite(c.a2);
    return finite && std::fabs(c.a2) < 1.0 && std::fabs(c.a1) < 1.0 + c.a2;
}

}  // namespace nym::eq
