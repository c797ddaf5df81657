// Tick positions and labels for axes and colour bars: round steps of 1, 2,
// 2.5 or 5 times a power of ten, and labels with just enough decimals.
#pragma once

#include <string>
#include <vector>

namespace gridtool {

struct Tick {
  double value = 0.0;
  std::string label;
};

// Ticks inside [lo, hi], about `target` of them (at least 2 when the range
// allows). Returns none for an empty or non-finite range; never more than
// 200 ticks, whatever the numbers.
[[nodiscard]] std::vector<Tick> linear_ticks(double lo, double hi, int target);

// Ticks of a logarithmic axis over [lo, hi] (both > 0): the powers of ten,
// and 2 and 5 times them when fewer than three decades are covered.
[[nodiscard]] std::vector<Tick> log_ticks(double lo, double hi);

// A value as a short label, with the decimals that `step` needs.
[[nodiscard]] std::string tick_label(double value, double step);

}  // namespace gridtool
