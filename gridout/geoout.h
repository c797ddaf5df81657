// GEOOUT: write a grid file (512-byte header, rows of single-precision
// values) from a row file or from memory.
#pragma once

#include <cstdint>
#include <string>

#include "common/wordfile.h"
#include "gridout/grid_variant.h"

namespace gridout {

inline constexpr int32_t kHeaderSize = 512;

// The name of a grid file that its name buffer does not name.
inline constexpr const char* kDefaultGridName = "outfile.grd";

// The file the writer creates: the name the buffer names (suite::buffer_name,
// NUL-ended only in the earlier build), else kDefaultGridName; at most 511
// characters of it.
[[nodiscard]] std::string geoout_name(const GridVariant& v, const char* buf, int32_t len);

// GEOOUT. igrid: a file holding NR rows of NC reals from its start, or null
// (or not open) to take the grid from g. z: row buffer of at least NC reals
// (null: an internal one). The earlier build writes `delx` at both spacing
// fields and takes NOHEAD as "no header". datmin / datmax receive the
// minimum and maximum written. The grid is staged under a temporary name and
// appears under its own only when complete. Returns false when a file
// operation failed; the name then keeps what it held.
template <const GridVariant& V>
[[nodiscard]] bool GEOOUT(suite::WordFile* igrid, const char* outfil, int32_t len, float* z,
                          int32_t nc, int32_t nr, const float* g, float xo, float yo, float delx,
                          float dely, int32_t iglog, int32_t nohead, float dval, float& datmin,
                          float& datmax);

extern template bool GEOOUT<kKelvaneGrid>(suite::WordFile*, const char*, int32_t, float*, int32_t,
                                          int32_t, const float*, float, float, float, float,
                                          int32_t, int32_t, float, float&, float&);
extern template bool GEOOUT<kTorrinGrid>(suite::WordFile*, const char*, int32_t, float*, int32_t,
                                         int32_t, const float*, float, float, float, float, int32_t,
                                         int32_t, float, float&, float&);

// Convenience for an in-memory grid (the nearest-neighbour gridder):
// GEOOUT with IGRID = 0, IGLOG = 1, NOHEAD = 1, DVAL = suite::kNull.
[[nodiscard]] bool write_grid(const std::string& name, const float* g, int32_t nc, int32_t nr,
                              float xo, float yo, float delx, float dely, float& datmin,
                              float& datmax);

}  // namespace gridout
