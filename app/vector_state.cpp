#include "app/vector_state.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace nym {
namespace {

__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }

}  // namespace

void ClearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) ZeroUpper();
}

}  // namespace nym

#else

namespace nym {

void ClearUpperVectorState() {}

}  // namespace nym

#endif
