/*
 * Section planning helpers. stall() replays the iterator's walk to find a position that stops
 * advancing, two linear searches map a coordinate to a 1-based cell or layer (0 beyond the mesh),
 * and grid_axis combines floor, ceil and count.
 */
#include "common/section_plan.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"

namespace suite {

float section_increment(float xinc) { return std::fabs(xinc); }

std::optional<float> SectionPositions::stall() const {
  for (float xout = start_; xout <= limit_; xout = xout + inc_) {
    // Also true when the sum is NaN. For example, at 1.0e8 the float spacing is 8, so adding 1
    // returns 1.0e8 and the walk stalls there.
    if (!(xout + inc_ > xout)) return xout;
  }
  return std::nullopt;
}

int32_t locate_cell(std::span<const float> b, float p, int32_t s) {
  const auto n = static_cast<int32_t>(b.size()) - 1;  // number of cells
  for (int32_t m = s < 1 ? 1 : s; m <= n; ++m) {
    if (p <= b[static_cast<size_t>(m)]) return m;  // b[m] is B(m+1)
  }
  return 0;
}

int32_t locate_layer(std::span<const float> znode, float v) {
  const auto n = static_cast<int32_t>(znode.size()) - 1;
  for (int32_t k = 1; k <= n; ++k) {
    if (v >= znode[static_cast<size_t>(k)]) return k;  // znode[k] is ZNODE(k+1)
  }
  return 0;
}

float grid_floor(float a, float s) {
  float t = std::trunc(a / s) * s;
  // trunc rounds toward zero, so negatives need the step down: a = -2.5, s = 1 gives -2, which
  // exceeds a, so the result is -3.
  if (t > a) t = t - s;
  return t;
}

float grid_ceil(float a, float s) {
  float t = std::trunc(a / s) * s;
  if (t < a) t = t + s;
  return t;
}

int32_t grid_count(float origin, float end, float s, int32_t count_of_nan) {
  const float v = (end - origin) / s + 1.0f;
  if (std::isnan(v)) return count_of_nan;
  int32_t n = trunc_saturated(v);
  // A count saturated at either end of the range is final.
  if (n == std::numeric_limits<int32_t>::min() || n == std::numeric_limits<int32_t>::max())
    return n;
  // For example, origin 0, end 10, s 3: v = 4.33 and n = 4, the fourth node is at 9 < 10, so n
  // becomes 5.
  if (static_cast<float>(n - 1) * s + origin < end) n = n + 1;
  return n;
}

GridAxis grid_axis(float low, float high, float s, int32_t count_of_nan) {
  GridAxis a;
  a.first = grid_floor(low, s);
  a.last = grid_ceil(high, s);
  a.count = grid_count(a.first, a.last, s, count_of_nan);
  return a;
}

}  // namespace suite
