#pragma once
// Picks the widest compiled Highway kernel this CPU (and its OS, for the wide registers) runs,
// without Highway's own dispatcher: that one lives in libhwy, which calibrates a timer when it is
// loaded, a few milliseconds of every start-up for kernels no first frame needs. Include after
// <hwy/highway.h>, in the part of a kernel file that is compiled once (HWY_ONCE), and write
// `static const auto kernel = ENG_CHOOSE_HWY_KERNEL(MyKernel);`.
#include <hwy/highway.h>

namespace eng {

enum class SimdLevel { Avx3, Avx2, Sse4, Ssse3 };

/// Whether this CPU runs code built for `level` (false off x86).
bool CpuRuns(SimdLevel level);

template <class Fn>
Fn ChooseKernel(Fn avx3, Fn avx2, Fn sse4, Fn ssse3, Fn baseline) {
    if (avx3 && CpuRuns(SimdLevel::Avx3)) return avx3;
    if (avx2 && CpuRuns(SimdLevel::Avx2)) return avx2;
    if (sse4 && CpuRuns(SimdLevel::Sse4)) return sse4;
    if (ssse3 && CpuRuns(SimdLevel::Ssse3)) return ssse3;
    return baseline;
}

}  // namespace eng

#if HWY_ARCH_X86 && (HWY_TARGETS & HWY_AVX3)
#define ENG_HWY_AVX3_KERNEL(Name) &N_AVX3::Name
#else
#define ENG_HWY_AVX3_KERNEL(Name) nullptr
#endif
#if HWY_ARCH_X86 && (HWY_TARGETS & HWY_AVX2)
#define ENG_HWY_AVX2_KERNEL(Name) &N_AVX2::Name
#else
#define ENG_HWY_AVX2_KERNEL(Name) nullptr
#endif
#if HWY_ARCH_X86 && (HWY_TARGETS & HWY_SSE4)
#define ENG_HWY_SSE4_KERNEL(Name) &N_SSE4::Name
#else
#define ENG_HWY_SSE4_KERNEL(Name) nullptr
#endif
#if HWY_ARCH_X86 && (HWY_TARGETS & HWY_SSSE3)
#define ENG_HWY_SSSE3_KERNEL(Name) &N_SSSE3::Name
#else
#define ENG_HWY_SSSE3_KERNEL(Name) nullptr
#endif

#define ENG_CHOOSE_HWY_KERNEL(Name)                                                                                   \
    ::eng::ChooseKernel<decltype(&HWY_STATIC_DISPATCH(Name))>(ENG_HWY_AVX3_KERNEL(Name), ENG_HWY_AVX2_KERNEL(Name),   \
                                                              ENG_HWY_SSE4_KERNEL(Name), ENG_HWY_SSSE3_KERNEL(Name), \
                                                              &HWY_STATIC_DISPATCH(Name))
