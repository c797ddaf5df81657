#include "converter/section_geometry.h"

#include <cmath>

namespace kelvane {

std::string position_tag(float xout) {
  // The integer part of any float fits a double exactly; of int64 when
  // |xout| < 2^63, beyond which the text is the rounded magnitude.
  const double t = std::trunc(static_cast<double>(xout));
  if (std::fabs(t) < 9.0e18) return std::to_string(static_cast<int64_t>(t));
  return std::to_string(t);
}

std::string name_buffer(std::string_view name) {
  std::string buf(name);
  buf.push_back('\0');
  if (buf.size() < 80) buf.resize(80, ' ');
  return buf;
}

std::string_view trim_right(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

}  // namespace kelvane
