/*
 * Tests CPU features tier by tier, each tier including the one below, so that ChooseKernel can
 * settle on the widest usable kernel.
 */
#ifdef ATELIER_HAVE_HWY
#include "engine/render/SimdKernels.hpp"

namespace eng {

bool CpuRuns(SimdLevel level) {
#if HWY_ARCH_X86
    // Fills the data __builtin_cpu_supports reads, which matters if this runs before static
    // constructors.
    __builtin_cpu_init();
    // (Every CPU with AVX2 also has F16C, which the compiler has no name for on every version.)
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    // A missing feature also rules out the wider tiers: without BMI2, both Avx2 and Avx3 are false
    // while Sse4 can still hold.
    const bool sse4 = ssse3 && __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                      __builtin_cpu_supports("aes");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                      __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
    switch (level) {
    case SimdLevel::Avx3:
        return avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
    case SimdLevel::Avx2: return avx2;
    case SimdLevel::Sse4: return sse4;
    case SimdLevel::Ssse3: return ssse3;
    }
    return false;
#else
    (void)level;
    return false;
#endif
}

}  // namespace eng
#endif
