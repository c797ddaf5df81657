// Colour maps and the mapping of values to colours.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gridtool {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kColours = 256;

struct ColorMap {
  std::string name;
  bool diverging = false;  // a neutral middle for signed data
  std::array<Rgb, kColours> lut{};

  // The colour of the fraction t in [0, 1] (clamped) of the range.
  [[nodiscard]] Rgb at(double t) const;
  // The entry whose colour equals c, or -1.
  [[nodiscard]] int index_of(Rgb c) const;
};

// The map of this name (viridis, magma, inferno, plasma, rdbu, gray).
[[nodiscard]] std::optional<ColorMap> colormap_by_name(std::string_view name);
// "viridis, magma, ..." for messages and the usage text.
[[nodiscard]] std::string colormap_names();

// From values to [0, 1] on the colour bar: linear, or logarithmic for
// positive ranges.
struct ValueScale {
  double lo = 0.0;
  double hi = 1.0;
  bool log = false;

  [[nodiscard]] double fraction(double v) const;
  // Inverse of fraction: the value at fraction t.
  [[nodiscard]] double value_at(double t) const;
};

}  // namespace gridtool
