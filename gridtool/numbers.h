// Numbers as text: the shortest form that reads back to the same value,
// in plain decimals unless the magnitude calls for an exponent.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace gridtool {

namespace detail {
template <typename T>
std::string shortest_text(T v) {
  char buf[64];
  const T mag = std::fabs(v);
  const bool plain = mag == T(0) || (mag >= T(1e-5) && mag < T(1e15));
  const auto r = plain ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace detail

[[nodiscard]] inline std::string shortest(double v) { return detail::shortest_text(v); }
[[nodiscard]] inline std::string shortest(float v) { return detail::shortest_text(v); }

}  // namespace gridtool
