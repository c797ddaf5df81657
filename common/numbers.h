// Numbers every layer shares: the null value of models and grid files, pi as
// the formulas take it, and the conversion of a real to a 32-bit integer.
#pragma once

#include <cstdint>
#include <limits>

namespace suite {

// The null value: model cells the model file does not supply, grid nodes
// without a value, the null fields of a grid header.
inline constexpr float kNull = -1.0e32f;  // bit pattern 0xF49DC5AE
// A value at or below this is null; above it a value is present.
inline constexpr float kNullThreshold = -1.0e30f;

// pi in single precision, as the rotation and azimuth formulas write it
// (3.1415926, stored as 3.1415925).
inline constexpr float kPi = 3.1415926f;

// A real truncated toward zero to a 32-bit integer. Deliberate: values
// beyond the range saturate at its ends instead of being undefined, and NaN
// gives 0. A caller that computes with the result must allow for the ends.
[[nodiscard]] constexpr int32_t trunc_saturated(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace suite
