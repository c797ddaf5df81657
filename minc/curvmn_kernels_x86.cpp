// The x86-64 CURVMN kernels: 4 lanes (SSE4.1), 8 lanes (AVX2) and 16 lanes
// (AVX-512F), one body compiled three times with target attributes, so the
// build needs no machine flags and the same binary runs everywhere; the
// widest kernel the processor supports is picked at run time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "minc/curvmn_equations.h"
#include "minc/curvmn_kernels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace minc {

namespace {

namespace sse41 {
#define CURVMN_TARGET "sse4.1"
// The target attribute lets these helpers use SSE4.1 instructions without machine-wide compiler
// flags; GCC and Clang inline an always_inline function only into callers compiled for a
// compatible target.
#define CURVMN_KFN __attribute__((target(CURVMN_TARGET), always_inline)) inline
constexpr int32_t kLanes = 4;
using V = __m128;
using VI = __m128i;
using M = __m128;  // all bits set in a selected lane
CURVMN_KFN V load(const float* p) { return _mm_loadu_ps(p); }
CURVMN_KFN VI loadi(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const VI*>(p)); }
CURVMN_KFN void store(float* p, const V& v) { _mm_storeu_ps(p, v); }
// _mm_blendv_ps takes its second operand where the mask lane's sign bit is set, so the operands
// are swapped: the result is a in selected lanes and b elsewhere.
CURVMN_KFN V blend(const M& m, const V& a, const V& b) { return _mm_blendv_ps(b, a, m); }
CURVMN_KFN M mask_and(const M& a, const M& b) { return _mm_and_ps(a, b); }
CURVMN_KFN M mask_or(const M& a, const M& b) { return _mm_or_ps(a, b); }
// SSE and AVX2 have only a greater-than integer compare, so k >= v is tested as k > v - 1; for
// example, v = 1 compares against 0 and selects codes 1 to 4.
CURVMN_KFN M code_ge(const VI& k, int32_t v) {
  return _mm_castsi128_ps(_mm_cmpgt_epi32(k, _mm_set1_epi32(v - 1)));
}
CURVMN_KFN M code_eq(const VI& k, int32_t v) {
  return _mm_castsi128_ps(_mm_cmpeq_epi32(k, _mm_set1_epi32(v)));
}
// |a| <= |b|, false when either is not a number.
CURVMN_KFN M abs_le(const V& a, const V& b) {
  // -0.0f has only the sign bit set, so andnot with it clears each sign bit and yields absolute
  // values.
  const V sign = _mm_set1_ps(-0.0f);
  // _mm_cmple_ps is an ordered compare, so a NaN in either lane gives false, as the comment above
  // promises.
  return _mm_cmple_ps(_mm_andnot_ps(sign, a), _mm_andnot_ps(sign, b));
}
// movemask gathers the sign bit of each lane, and selected lanes have every bit set.
CURVMN_KFN bool any(const M& m) { return _mm_movemask_ps(m) != 0; }
// Checked on the running processor, not at compile time, so one binary can select its kernel where
// it runs.
bool supported() { return __builtin_cpu_supports("sse4.1"); }
#include "minc/curvmn_kernels_body.inc"
#undef CURVMN_KFN
#undef CURVMN_TARGET
}  // namespace sse41

namespace avx2 {
#define CURVMN_TARGET "avx2"
#define CURVMN_KFN __attribute__((target(CURVMN_TARGET), always_inline)) inline
constexpr int32_t kLanes = 8;
using V = __m256;
using VI = __m256i;
using M = __m256;  // all bits set in a selected lane
CURVMN_KFN V load(const float* p) { return _mm256_loadu_ps(p); }
CURVMN_KFN VI loadi(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const VI*>(p)); }
CURVMN_KFN void store(float* p, const V& v) { _mm256_storeu_ps(p, v); }
CURVMN_KFN V blend(const M& m, const V& a, const V& b) { return _mm256_blendv_ps(b, a, m); }
CURVMN_KFN M mask_and(const M& a, const M& b) { return _mm256_and_ps(a, b); }
CURVMN_KFN M mask_or(const M& a, const M& b) { return _mm256_or_ps(a, b); }
CURVMN_KFN M code_ge(const VI& k, int32_t v) {
  return _mm256_castsi256_ps(_mm256_cmpgt_epi32(k, _mm256_set1_epi32(v - 1)));
}
CURVMN_KFN M code_eq(const VI& k, int32_t v) {
  return _mm256_castsi256_ps(_mm256_cmpeq_epi32(k, _mm256_set1_epi32(v)));
}
CURVMN_KFN M abs_le(const V& a, const V& b) {
  const V sign = _mm256_set1_ps(-0.0f);
  // _CMP_LE_OQ is ordered and quiet: NaN gives false, the same as the SSE4.1 version.
  return _mm256_cmp_ps(_mm256_andnot_ps(sign, a), _mm256_andnot_ps(sign, b), _CMP_LE_OQ);
}
CURVMN_KFN bool any(const M& m) { return _mm256_movemask_ps(m) != 0; }
bool supported() { return __builtin_cpu_supports("avx2"); }
#include "minc/curvmn_kernels_body.inc"
#undef CURVMN_KFN
#undef CURVMN_TARGET
}  // namespace avx2

namespace avx512 {
#define CURVMN_TARGET "avx512f"
#define CURVMN_KFN __attribute__((target(CURVMN_TARGET), always_inline)) inline
constexpr int32_t kLanes = 16;
using V = __m512;
using VI = __m512i;
using M = __mmask16;
CURVMN_KFN V load(const float* p) { return _mm512_loadu_ps(p); }
CURVMN_KFN VI loadi(const int32_t* p) { return _mm512_loadu_si512(p); }
CURVMN_KFN void store(float* p, const V& v) { _mm512_storeu_ps(p, v); }
// _mm512_mask_blend_ps takes its second operand where a bit is clear and its third where it is
// set, giving a in selected lanes.
CURVMN_KFN V blend(M m, const V& a, const V& b) { return _mm512_mask_blend_ps(m, b, a); }
CURVMN_KFN M mask_and(M a, M b) { return static_cast<M>(a & b); }
CURVMN_KFN M mask_or(M a, M b) { return static_cast<M>(a | b); }
CURVMN_KFN M code_ge(const VI& k, int32_t v) {
  // AVX-512 has a direct greater-or-equal compare, so no v - 1 is needed.
  return _mm512_cmpge_epi32_mask(k, _mm512_set1_epi32(v));
}
CURVMN_KFN M code_eq(const VI& k, int32_t v) {
  return _mm512_cmpeq_epi32_mask(k, _mm512_set1_epi32(v));
}
CURVMN_KFN M abs_le(const V& a, const V& b) {
  return _mm512_cmp_ps_mask(_mm512_abs_ps(a), _mm512_abs_ps(b), _CMP_LE_OQ);
}
CURVMN_KFN bool any(M m) { return m != 0; }
bool supported() { return __builtin_cpu_supports("avx512f"); }
#include "minc/curvmn_kernels_body.inc"
#undef CURVMN_KFN
#undef CURVMN_TARGET
}  // namespace avx512

// Widest first: curvmn_best_kernel returns the first supported entry, so this order decides which
// kernel runs.
constexpr CurvmnKernel kKernels[] = {
    {"avx512f", avx512::kLanes, avx512::supported, avx512::sweep},
    {"avx2", avx2::kLanes, avx2::supported, avx2::sweep},
    {"sse4.1", sse41::kLanes, sse41::supported, sse41::sweep},
};

}  // namespace

// A span over a static array, valid for the whole program.
std::span<const CurvmnKernel> curvmn_kernels() { return kKernels; }

}  // namespace minc

#else

namespace minc {
// An empty span, so curvmn_best_kernel returns nullptr on other processors or compilers.
std::span<const CurvmnKernel> curvmn_kernels() { return {}; }
}  // namespace minc

#endif
