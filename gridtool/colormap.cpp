/*
 * Builds the 256-entry colour tables of the named maps and turns values into table entries. Four
 * maps are decoded from hex tables of six digits per colour, rdbu is interpolated from 11 evenly
 * spaced stops, and gray is a ramp from 0 to 255. ValueScale turns a value into a fraction of the
 * colour bar, ColorMap::at turns that fraction into an entry, and value_at turns a fraction back
 * into a value.
 */
#include "gridtool/colormap.h"

#include <algorithm>
#include <cmath>

#include "gridtool/colormap_tables.h"

namespace gridtool {
namespace {

// Each table has six hex digits per colour plus the string literal's terminating null, so a table
// of the wrong length fails to compile instead of being read past its end.
static_assert(sizeof tables::kViridis == 6 * kColours + 1);
static_assert(sizeof tables::kMagma == 6 * kColours + 1);
static_assert(sizeof tables::kInferno == 6 * kColours + 1);
static_assert(sizeof tables::kPlasma == 6 * kColours + 1);

// Expects a decimal digit or a lowercase hex letter; 'c' gives 12.
int hex_digit(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

uint8_t hex_byte(const char* p) {
  return static_cast<uint8_t>(hex_digit(p[0]) * 16 + hex_digit(p[1]));
}

// Entry i takes digits 6i to 6i+5 as the red, green and blue byte pairs.
std::array<Rgb, kColours> from_hex(const char* hex) {
  std::array<Rgb, kColours> lut{};
  for (int i = 0; i < kColours; ++i) {
    const char* p = hex + 6 * i;
    lut[static_cast<size_t>(i)] = {hex_byte(p), hex_byte(p + 2), hex_byte(p + 4)};
  }
  return lut;
}

// Evenly spaced stops, linearly interpolated in sRGB.
std::array<Rgb, kColours> from_stops(const char* hex, int n) {
  std::array<Rgb, kColours> lut{};
  for (int i = 0; i < kColours; ++i) {
    // With n = 11 stops, x runs from 0 to 10 across the entries; entry 128 gives x = 1280 / 255 ≈
    // 5.02, so k = 5 and f ≈ 0.02, which is almost exactly the sixth stop.
    const double x = i * (n - 1) / double{kColours - 1};
    // The last entry has x = n - 1 exactly; the min keeps it on pair n - 2 with f = 1, so b never
    // points past the last stop. This needs n of at least 2.
    const int k = std::min(static_cast<int>(x), n - 2);
    const double f = x - k;
    const char* a = hex + 6 * k;
    const char* b = a + 6;
    auto mix = [f](const char* p, const char* q) {
      return static_cast<uint8_t>(std::lround((1.0 - f) * hex_byte(p) + f * hex_byte(q)));
    };
    lut[static_cast<size_t>(i)] = {mix(a, b), mix(a + 2, b + 2), mix(a + 4, b + 4)};
  }
  return lut;
}

// ColorBrewer RdBu, reversed: blue for low values, white in the middle, red
// for high values.
constexpr char kBlueRed[] =
    "053061"
    "2166ac"
    "4393c3"
    "92c5de"
    "d1e5f0"
    "f7f7f7"
    "fddbc7"
    "f4a582"
    "d6604d"
    "b2182b"
    "67001f";

}  // namespace

Rgb ColorMap::at(double t) const {
  // NaN fails t > 0.0, so zero, negative values and NaN all give the first entry.
  if (!(t > 0.0)) return lut.front();  // also NaN
  // Each entry gets an equal 1/256 share of [0, 1]: t = 0.5 gives 128, and t = 1 or above is
  // clamped to 255.
  const int i = std::min(static_cast<int>(t * kColours), kColours - 1);
  return lut[static_cast<size_t>(i)];
}

// Linear search with exact equality; when colours repeat, the lowest index wins.
int ColorMap::index_of(Rgb c) const {
  for (int i = 0; i < kColours; ++i) {
    if (lut[static_cast<size_t>(i)] == c) return i;
  }
  return -1;
}

// Names must match exactly, including case. An unknown name gives nullopt.
std::optional<ColorMap> colormap_by_name(std::string_view name) {
  ColorMap m;
  m.name = std::string(name);
  if (name == "viridis") {
    m.lut = from_hex(tables::kViridis);
  } else if (name == "magma") {
    m.lut = from_hex(tables::kMagma);
  } else if (name == "inferno") {
    m.lut = from_hex(tables::kInferno);
  } else if (name == "plasma") {
    m.lut = from_hex(tables::kPlasma);
  } else if (name == "rdbu") {
    m.lut = from_stops(kBlueRed, 11);
    m.diverging = true;
  } else if (name == "gray") {
    for (int i = 0; i < kColours; ++i) {
      const auto v = static_cast<uint8_t>(i);
      m.lut[static_cast<size_t>(i)] = {v, v, v};
    }
  } else {
    return std::nullopt;
  }
  return m;
}

std::string colormap_names() { return "viridis, magma, inferno, plasma, rdbu, gray"; }

// The result is not clamped: values outside [lo, hi] give fractions outside [0, 1], which at()
// then clamps. With lo = 1 and hi = 100 on the log scale, v = 10 gives 0.5, and any v that is not
// positive gives 0.
double ValueScale::fraction(double v) const {
  if (log) {
    if (!(v > 0.0)) return 0.0;
    return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
  }
  return (v - lo) / (hi - lo);
}

// Inverts fraction: t = 0.5 gives 10 for a log scale from 1 to 100, and 50.5 for a linear one.
double ValueScale::value_at(double t) const {
  if (log) return std::pow(10.0, std::log10(lo) + t * (std::log10(hi) - std::log10(lo)));
  return lo + t * (hi - lo);
}

}  // namespace gridtool
