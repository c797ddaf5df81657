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

}  // namespace kelvane
