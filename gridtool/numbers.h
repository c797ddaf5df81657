// Numbers as text: the shortest form that reads back to the same value.
#pragma once

#include <charconv>
#include <string>

namespace gridtool {

[[nodiscard]] inline std::string shortest(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

[[nodiscard]] inline std::string shortest(float v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace gridtool
