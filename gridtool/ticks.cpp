/*
 * Picks evenly spaced axis and colour-bar ticks and formats their labels. linear_ticks picks a
 * round step with round_step, counts the multiples of that step that fall in the range, and labels
 * each one with tick_label. log_ticks instead walks the decades between lo and hi and formats its
 * own labels. kMaxTicks caps the tick count in linear_ticks and the decade span in log_ticks, so
 * no input yields an unbounded vector.
 */
#include "gridtool/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gridtool {
namespace {

// Also caps the number of decades log_ticks will walk.
constexpr int kMaxTicks = 200;

// The round step (1, 2, 2.5, 5 x 10^k) nearest to `raw` on a log scale.
double round_step(double raw) {
  // p is the power of ten at or below raw, and each candidate m * p is judged by its log distance
  // to raw; e.g. raw 3.3 gives p 1, and 2.5 beats 5 because |log(2.5/3.3)| is 0.28 against 0.42.
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  double best = p;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (std::fabs(std::log(m * p / raw)) < std::fabs(std::log(best / raw))) best = m * p;
  }
  return best;
}

}  // namespace

std::string tick_label(double value, double step) {
  char buf[64];
  const double mag = std::max(std::fabs(value), std::fabs(step));
  // Very large or tiny magnitudes, or an unusable step, fall back to four significant digits.
  if (mag >= 1e7 || (mag > 0.0 && mag < 1e-4) || !std::isfinite(step) || step <= 0.0) {
    std::snprintf(buf, sizeof buf, "%.4g", value);
    return buf;
  }
  // Decimals: enough for the step (2.5 needs one more than 2).
  int decimals = 0;
  // Multiplies the step by ten until it is whole within a relative 1e-6, e.g. 2.5 becomes 25 after
  // one pass, so it gets one decimal; the loop stops at 10.
  for (double s = step; decimals < 10; ++decimals, s *= 10.0) {
    if (std::fabs(s - std::round(s)) < 1e-6 * s) break;
  }
  if (std::fabs(value) < step * 1e-9) value = 0.0;  // no "-0"
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::vector<Tick> linear_ticks(double lo, double hi, int target) {
  std::vector<Tick> out;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || target < 1) return out;
  const double span = hi - lo;
  if (!std::isfinite(span)) return out;
  double step = round_step(span / target);
  if (!std::isfinite(step) || step <= 0.0) return out;
  // Deliberate: the count is computed first, so no loop depends on a sum
  // that rounding could keep below its end.
  double first = std::ceil(lo / step - 1e-9) * step;
  // first is the lowest multiple of step at or above lo, and n counts the multiples up to hi; e.g.
  // lo 0.3, hi 9.7, target 4 gives step 2.5, first 2.5 and n 3.
  double n = std::floor((hi - first) / step + 1e-9) + 1.0;
  if (n < 2.0 && target > 1) {
    // Two ticks at least: halve the step down a few times.
    for (int k = 0; k < 4 && n < 2.0; ++k) {
      step = round_step(step / 2.0);
      first = std::ceil(lo / step - 1e-9) * step;
      n = std::floor((hi - first) / step + 1e-9) + 1.0;
    }
  }
  // A NaN count fails the first test, so it is refused along with a count over kMaxTicks.
  if (!(n >= 1.0) || n > kMaxTicks) return out;
  const int count = static_cast<int>(n);
  for (int i = 0; i < count; ++i) {
    const double v = first + i * step;
    if (v < lo - 1e-9 * span || v > hi + 1e-9 * span) continue;
    out.push_back({v, tick_label(v, step)});
  }
  return out;
}

std::vector<Tick> log_ticks(double lo, double hi) {
  std::vector<Tick> out;
  if (!(lo > 0.0) || !(hi > lo) || !std::isfinite(hi)) return out;
  const double d0 = std::floor(std::log10(lo));
  const double d1 = std::ceil(std::log10(hi));
  if (!std::isfinite(d0) || !std::isfinite(d1) || d1 - d0 > kMaxTicks) return out;
  // Under three decades the 2 and 5 multiples are added.
  const bool fine = (std::log10(hi) - std::log10(lo)) < 3.0;
  for (int d = static_cast<int>(d0); d <= static_cast<int>(d1); ++d) {
    for (double m : {1.0, 2.0, 5.0}) {
      if (m != 1.0 && !fine) continue;
      const double v = m * std::pow(10.0, d);
      if (v < lo * (1 - 1e-9) || v > hi * (1 + 1e-9)) continue;
      char buf[32];
      // Plain decimals for the mid range, with -d places for negative decades, e.g. 2e-3 becomes
      // "0.002"; other decades use exponent form.
      if (d >= -4 && d < 7) {
        std::snprintf(buf, sizeof buf, "%.*f", d < 0 ? -d : 0, v);
      } else {
        std::snprintf(buf, sizeof buf, "%.0e", v);
      }
      out.push_back({v, buf});
    }
  }
  return out;
}

}  // namespace gridtool
