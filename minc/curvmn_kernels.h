// Vector kernels of the CURVMN sweep.
//
// The sweep visits the nodes row by row, each node reading the new values of
// the nodes before it. Every equation reads only nodes within two steps
// (|di| + |dj| <= 2), and within that reach neighbour (i + di, j + dj)
// comes before (i, j) in row order exactly when di + 2dj < 0. So with node
// (i, j) kept in storage column c = i + 2j, no node reads another of its
// own storage column, and relaxing the storage columns in increasing c
// gives every node exactly the values the row order gives it. The skewed
// grid, in a static area of its own beside WORK, keeps the rows of a storage
// column contiguous: a run of rows of column c is one vector, and each of its
// stencil neighbours is one contiguous run too. A kernel relaxes the interior
// nodes of a column in chunks of `lanes` rows, then that column's edge nodes
// one by one, and tracks EPS per row; the rows' EPS are merged in row order
// with the same tie rule, which gives the EPS of the row order.
//
// The kernel is chosen once, at the first call: the widest one the processor
// supports. The row-order sweep in solver.cpp stays the reference every
// kernel is tested against bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "minc/curvmn_equations.h"

namespace minc {

// One storage column of the skewed grid.
struct SkewColumn {
  int32_t chunk_row;  // first row of the column's first chunk of lanes
  int32_t chunks;     // chunks of `lanes` rows covering the interior nodes
  int32_t record;     // the first chunk's record in SkewGrid::codes / coef
  int32_t edge_end;   // edge nodes of the columns up to this one: edges[0 .. edge_end)
};

// Every equation and frame an edge node can have (see curvmn::edge_frame):
// the kernels relax each with the frame's steps fixed at compile time.
inline constexpr int32_t kEdgeKinds = 24;
constexpr std::array<curvmn::EdgeFrame, kEdgeKinds> edge_kinds() {
  using enum curvmn::EdgeEq;
  std::array<curvmn::EdgeFrame, kEdgeKinds> k{};
  size_t n = 0;
  for (const int32_t up : {1, -1}) {
    // Rows 1 and NR.
    k[n++] = {Corner, 1, 0, 0, up};
    k[n++] = {Row1Col2, 1, 0, 0, up};
    k[n++] = {Row1Col2, -1, 0, 0, up};
    k[n++] = {Corner, -1, 0, 0, up};
    k[n++] = {Row1, 1, 0, 0, up};
    // Rows 2 and NR - 1.
    k[n++] = {Row1Col2, 0, up, 1, 0};
    k[n++] = {Row2Col2, 1, 0, 0, up};
    k[n++] = {Row2Col2, -1, 0, 0, up};
    k[n++] = {Row1Col2, 0, up, -1, 0};
    k[n++] = {Row2, 1, 0, 0, up};
  }
  // Columns 1, 2, NC - 1 and NC of the other rows.
  k[n++] = {Row1, 0, 1, 1, 0};
  k[n++] = {Row2, 0, 1, 1, 0};
  k[n++] = {Row2, 0, 1, -1, 0};
  k[n++] = {Row1, 0, 1, -1, 0};
  return k;
}
inline constexpr std::array<curvmn::EdgeFrame, kEdgeKinds> kEdgeFrames = edge_kinds();

// An edge node of z, relaxed with kEdgeFrames[kind].
struct SkewEdge {
  int32_t at;
  int32_t kind;
};

// z(da, db) of an edge frame in the skewed grid: (di, dj) = da * (XI, XJ) +
// db * (YI, YJ) is di + 2 dj storage columns and dj rows away.
template <int32_t XI, int32_t XJ, int32_t YI, int32_t YJ>
struct SkewFrame {
  const float* p;
  ptrdiff_t pitch;
  [[gnu::always_inline]] float operator()(int32_t da, int32_t db) const {
    const ptrdiff_t di = da * XI + db * YI, dj = da * XJ + db * YJ;
    return p[(di + 2 * dj) * pitch + dj];
  }
};

struct SkewGrid {
  int32_t nc, nr;
  int32_t lanes;
  int32_t pitch;  // node (i, j) is z[(i + 2j) * pitch + j]; a step along j is 2 * pitch + 1
  int32_t first_col, last_col;
  float* z;
  float* erow;             // the running EPS of row j, at erow[j + lanes]
  const SkewColumn* cols;  // indexed by storage column
  // Per chunk, `lanes` values each: the node codes (-1: not relaxed by the
  // chunk, 0: interior equation, 1..4: data equation of that quadrant) ...
  const int32_t* codes;
  // ... and the data equation's b1..b6 (meaningful for codes 1..4 only).
  const float* coef;
  const SkewEdge* edges;
};

struct CurvmnKernel {
  const char* name;
  int32_t lanes;
  bool (*supported)();                         // the processor can run it
  float (*sweep)(const SkewGrid& g, float w);  // one sweep; returns its EPS
};

// Every kernel compiled in, widest first (none on other processors).
std::span<const CurvmnKernel> curvmn_kernels();

// The widest kernel the processor supports, or nullptr; chosen at the first call.
const CurvmnKernel* curvmn_best_kernel();

// Copies the nc x nr grid (row by row, as CURVMN gets it) with its codes and
// coefficients into the skewed grid for a kernel of `lanes` lanes. Returns
// nullptr when the grid does not fit the skewed grid's static area.
const SkewGrid* skew_load(int32_t lanes, const float* zg, const int32_t* iqd, const float* b,
                          int32_t nc, int32_t nr);

// Copies the skewed grid's values back into zg.
void skew_store(const SkewGrid& g, float* zg);

}  // namespace minc
