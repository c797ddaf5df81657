// What the grid writer GEOOUT and the rotation resampler GEOROT do
// differently in the two engine builds: kelvane's and torrin's earlier one.
// The engine's own description (minc/engine_variant.h) refers to one of these.
#pragma once

namespace gridout {

struct GridVariant {
  const char* name;
  // File names must end with a NUL; a name without one is refused (the
  // engine's data file) or replaced by "outfile.grd" (a grid file).
  bool nul_only_names = false;
  // GEOOUT writes one spacing at both spacing fields, NOHEAD != 0 drops the
  // header and rows are always reversed; GEOROT reads and writes files that way.
  bool nohead_header = false;
  // GEOROT takes the node value instead of interpolating, and computes its
  // rows from the top, half a spacing up.
  bool georot_nearest = false;
};

inline constexpr GridVariant kKelvaneGrid{.name = "kelvane"};
inline constexpr GridVariant kTorrinGrid{
    .name = "torrin", .nul_only_names = true, .nohead_header = true, .georot_nearest = true};

}  // namespace gridout
