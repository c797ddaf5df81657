#include "minc/curvmn_kernels.h"

#include <algorithm>
#include <cstddef>

#include "minc/solver.h"

namespace minc {

namespace {

// The skewed grid's static area, beside WORK. It holds every block of
// either engine (kelvane: 32000 nodes in shapes from 2:5 to 5:2, torrin:
// 16000 from 1:3 to 3:1) and coarse grids of no extreme shape; a grid that
// does not fit (a long narrow coarse grid) is solved in row order.
constexpr int32_t kZCap = 98304;           // skewed values, with margins
constexpr int32_t kChunkLanesCap = 65536;  // lanes of all chunks
constexpr int32_t kColsCap = kZCap / 16;   // storage columns (the pitch is at least 16)
constexpr int32_t kEdgesCap = 8192;        // edge nodes: 4 (nc + nr) at most
constexpr int32_t kRowsCap = kColsCap;
constexpr int32_t kLanesMax = 16;

struct SkewArea {
  alignas(64) float z[kZCap];
  alignas(64) float erow[kRowsCap + 2 * kLanesMax];
  alignas(64) int32_t codes[kChunkLanesCap];
  alignas(64) float coef[6 * kChunkLanesCap];
  SkewColumn cols[kColsCap];
  SkewEdge edges[kEdgesCap];
  SkewGrid grid;
};

SkewArea& area() {
  static SkewArea a;
  return a;
}

// floor(a / 2) and ceil(a / 2) for any sign.
constexpr int32_t half_down(int32_t a) { return a >> 1; }
constexpr int32_t half_up(int32_t a) { return (a + 1) >> 1; }

// Rows of storage column c that hold nodes, and those that hold interior
// nodes (columns and rows 3 .. N - 2); lo > hi when there are none.
struct ColumnRows {
  int32_t lo, hi, in_lo, in_hi;
};

constexpr ColumnRows column_rows(int32_t c, int32_t nc, int32_t nr) {
  return {std::max(1, half_up(c - nc)), std::min(nr, half_down(c - 1)),
          std::max(3, half_up(c - nc + 2)), std::min(nr - 2, half_down(c - 3))};
}

// Node code as the chunks use it: -1 leaves the node alone, 0 selects the
// interior equation (a code beyond 4 cannot arise; it counts as free).
constexpr int32_t chunk_code(int32_t code) { return code < 0 ? -1 : (code > 4 ? 0 : code); }

}  // namespace

const CurvmnKernel* curvmn_best_kernel() {
  static const CurvmnKernel* const best = []() -> const CurvmnKernel* {
    for (const CurvmnKernel& k : curvmn_kernels())
      if (k.supported()) return &k;
    return nullptr;
  }();
  return best;
}

const SkewGrid* skew_load(int32_t lanes, const float* zg, const int32_t* iqd, const float* b,
                          int32_t nc, int32_t nr) {
  if (lanes < 1 || lanes > kLanesMax || nc < 5 || nr < 5) return nullptr;
  const int32_t first = 3, last = nc + 2 * nr;
  // Chunks may start up to lanes - 1 rows before a column's interior nodes
  // and end as far after them; with the stencil's two rows and the four
  // columns either way whose rows shift by up to two, every read stays
  // within `margin` rows of the nodes of the column read.
  const int32_t margin = lanes + 4;
  int32_t widest = 0;
  for (int32_t c = first; c <= last; ++c) {
    const ColumnRows r = column_rows(c, nc, nr);
    widest = std::max(widest, r.hi - r.lo + 1);
  }
  // Column c's rows lo - margin .. hi + margin lie at c * pitch + j and stay
  // clear of the neighbouring columns'. A pitch of 16 times an odd number
  // spreads the columns over the cache sets.
  int32_t pitch = 16;
  while (pitch < widest + 2 * margin + 1 || (pitch / 16) % 2 == 0) pitch += 16;
  const int64_t zsize = static_cast<int64_t>(last + 2) * pitch;
  if (zsize > kZCap || last + 1 > kColsCap || nr + 2 * lanes > kRowsCap + 2 * kLanesMax)
    return nullptr;

  // Count the chunks and edge nodes before writing anything.
  int64_t chunk_lanes = 0, edge_count = 0;
  for (int32_t c = first; c <= last; ++c) {
    const ColumnRows r = column_rows(c, nc, nr);
    if (r.in_lo <= r.in_hi) {
      // Chunks start at multiples of `lanes`: a chunk's store is then the
      // exact run the next column's chunk loads as its (i - 1, j) values.
      const int32_t start = (r.in_lo / lanes) * lanes;
      chunk_lanes += (r.in_hi - start + lanes) / lanes * lanes;
      edge_count += (r.hi - r.lo + 1) - (r.in_hi - r.in_lo + 1);
    } else {
      edge_count += std::max(0, r.hi - r.lo + 1);
    }
  }
  if (chunk_lanes > kChunkLanesCap || edge_count > kEdgesCap) return nullptr;

  SkewArea& a = area();
  // Per column: the margins, the chunks (all lanes left alone for now) and
  // the edge nodes, which are few and taken column by column.
  int32_t record = 0, edges = 0;
  for (int32_t c = first; c <= last; ++c) {
    const ColumnRows r = column_rows(c, nc, nr);
    float* zc = a.z + static_cast<ptrdiff_t>(c) * pitch;
    std::fill(zc + r.lo - margin, zc + r.lo, 0.0f);
    std::fill(zc + r.hi + 1, zc + r.hi + 1 + margin, 0.0f);
    SkewColumn& col = a.cols[c];
    col = {0, 0, record, 0};
    if (r.in_lo <= r.in_hi) {
      col.chunk_row = (r.in_lo / lanes) * lanes;
      col.chunks = (r.in_hi - col.chunk_row + lanes) / lanes;
      std::fill_n(a.codes + static_cast<ptrdiff_t>(record) * lanes, col.chunks * lanes, -1);
      record += col.chunks;
    }
    for (int32_t j = r.lo; j <= r.hi; ++j) {
      if (j >= r.in_lo && j <= r.in_hi) {
        j = r.in_hi;  // past the interior run
        continue;
      }
      if (iqd[node_index(c - 2 * j, j, nc)] < 0) continue;  // fixed edge nodes are never relaxed
      const curvmn::EdgeFrame f = curvmn::edge_frame(c - 2 * j, j, nc, nr);
      const auto kind = std::find(kEdgeFrames.begin(), kEdgeFrames.end(), f) - kEdgeFrames.begin();
      if (kind == kEdgeKinds) return nullptr;  // every frame is listed; kept for safety
      a.edges[edges++] = {c * pitch + j, static_cast<int32_t>(kind)};
    }
    col.edge_end = edges;
  }
  // The nodes in row order (sequential reads): values into z, codes and
  // data coefficients of interior nodes into their chunk's lane.
  for (int32_t j = 1; j <= nr; ++j) {
    const float* zrow = zg + node_index(1, j, nc);
    float* zs = a.z + static_cast<ptrdiff_t>(1 + 2 * j) * pitch + j;
    for (int32_t i = 1; i <= nc; ++i) zs[static_cast<ptrdiff_t>(i - 1) * pitch] = zrow[i - 1];
    if (j < 3 || j > nr - 2) continue;
    for (int32_t i = 3; i <= nc - 2; ++i) {
      const int32_t n = node_index(i, j, nc);
      const SkewColumn& col = a.cols[i + 2 * j];
      const int32_t off = j - col.chunk_row;
      const ptrdiff_t rec = col.record + off / lanes, lane = off % lanes;
      const int32_t code = chunk_code(iqd[n]);
      a.codes[rec * lanes + lane] = code;
      if (code > 0)
        for (int32_t k = 0; k < 6; ++k)
          a.coef[(rec * 6 + k) * lanes + lane] = b[6 * static_cast<ptrdiff_t>(n) + k];
    }
  }
  std::fill(a.erow, a.erow + nr + 2 * lanes, 0.0f);
  a.grid = {nc, nr, lanes, pitch, first, last, a.z, a.erow, a.cols, a.codes, a.coef, a.edges};
  return &a.grid;
}

void skew_store(const SkewGrid& g, float* zg) {
  for (int32_t j = 1; j <= g.nr; ++j) {
    const float* zj = g.z + static_cast<ptrdiff_t>(2 * j) * g.pitch + j;
    float* out = zg + node_index(1, j, g.nc);
    for (int32_t i = 1; i <= g.nc; ++i) out[i - 1] = zj[static_cast<ptrdiff_t>(i) * g.pitch];
  }
}

}  // namespace minc
