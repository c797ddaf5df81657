#include "minc/tiling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace minc {
namespace {

constexpr int32_t kCandidates = 16;  // block counts tried along each side

// The smallest block count tried along a side of n nodes: about n / width,
// less 1, at least 1. Deliberate: bounded so that the counts tried after it
// stay in the integer range.
int32_t first_count(int32_t n, float width) {
  const int32_t c = suite::trunc_saturated(static_cast<float>(n) / width + 0.5f);
  return std::clamp(c, 2, std::numeric_limits<int32_t>::max() - kCandidates) - 1;
}

// Block side for `count` blocks along a side of n nodes overlapping by lap,
// in 64 bits so that no input overflows it.
int64_t block_side(int32_t n, int32_t count, int32_t lap) {
  const float span = static_cast<float>(int64_t{n} - lap);
  return int64_t{suite::trunc_saturated(span / static_cast<float>(count) + 0.9999f)} + lap;
}

}  // namespace

MincStatus PRTISH(int32_t nwrk, int32_t nsave, int32_t mc, int32_t mr, int32_t& nc, int32_t& nr,
                  int32_t& nsec, int32_t& ntier, int32_t lap, int32_t nb_start, float ratio_min,
                  float ratio_max) {
  const int32_t nmax = nwrk / 8;
  const float width = static_cast<float>(
      suite::trunc_saturated(std::sqrt(static_cast<float>(nmax)) - static_cast<float>(lap)));
  const int32_t nsec1 = first_count(mc, width);
  const int32_t ntier1 = first_count(mr, width);
  int64_t nc1[kCandidates];
  int64_t nr1[kCandidates];
  for (int32_t i = 0; i < kCandidates; ++i) {
    nc1[i] = block_side(mc, nsec1 + i, lap);
    nr1[i] = block_side(mr, ntier1 + i, lap);
  }
  int64_t nb = nb_start;
  int32_t best_n = -1;
  int32_t best_m = -1;
  for (int32_t i = 0; i < kCandidates; ++i) {
    for (int32_t j = 0; j < kCandidates; ++j) {
      const float ratio = static_cast<float>(nc1[i]) / static_cast<float>(nr1[j]);
      if (ratio < ratio_min || ratio > ratio_max) continue;
      if (nc1[i] * nr1[j] > nmax) continue;
      if (3 * nc1[i] > nsave || 3 * nr1[j] > nsave) continue;
      const int64_t blocks = static_cast<int64_t>(nsec1 + i) * (ntier1 + j);
      if (blocks < nb) {
        nb = blocks;
        best_n = i;
        best_m = j;
      }
    }
  }
  if (best_n < 0) {
    nsec = 0;
    return MincStatus::NoLayout;
  }
  nc = static_cast<int32_t>(nc1[best_n]);
  nr = static_cast<int32_t>(nr1[best_m]);
  nsec = nsec1 + best_n;
  ntier = ntier1 + best_m;
  return MincStatus::Ok;
}

MincStatus PRTISH(const EngineVariant& v, int32_t mc, int32_t mr, int32_t& nc, int32_t& nr,
                  int32_t& nsec, int32_t& ntier, int32_t lap) {
  return PRTISH(v.work_words, v.nsave, mc, mr, nc, nr, nsec, ntier, lap, v.prtish_nb_start,
                v.ratio_min, v.ratio_max);
}

HalfWindow half_window(float radius, float del, int32_t nco, int32_t work_words) {
  HalfWindow h;
  // Deliberate: a radius too large for an integer count is bounded, so it is
  // reduced like any other window that does not fit.
  h.ihwind = std::clamp(suite::trunc_saturated(std::fabs(radius / del) + 0.5f), 0, 1 << 30);
  const int64_t nreq =
      (2 * static_cast<int64_t>(h.ihwind) + nco) * (2 * static_cast<int64_t>(h.ihwind) + 3);
  h.nreq = static_cast<int32_t>(std::min<int64_t>(nreq, INT32_MAX));
  if (nreq > work_words) {
    const float b = static_cast<float>(2 * nco + 6);
    const float c = static_cast<float>(3 * nco - work_words);
    // Deliberate: only grids wider than the work area allows give a negative
    // window here; it is taken as no window.
    h.ihwind =
        std::clamp(suite::trunc_saturated((std::sqrt(b * b - 16.0f * c) - b) / 8.0f), 0, 1 << 30);
    h.radmax = static_cast<float>(h.ihwind) * del;
  }
  h.iwind = 2 * h.ihwind + 1;
  return h;
}

int32_t npb3_for(const EngineVariant& v, int32_t blocks) {
  if (blocks < 1) blocks = 1;
  return 3 * std::min(v.points_per_record, v.work_words / (3 * blocks));
}

}  // namespace minc
