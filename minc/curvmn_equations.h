// The equations CURVMN relaxes, written once for the row-order sweep and for
// the vector kernels. The interior and data equations are templates over the
// value type: instantiated with float they are the scalar path, with a vector
// type every lane evaluates the same expression, term by term in the same
// order. Vectors travel by reference and results come back through an output
// argument, so these default-target templates can be inlined into the
// kernels' target-specific functions without a vector crossing a call.
#pragma once

#include <cstdint>

namespace minc::curvmn {

#define CURVMN_INLINE [[gnu::always_inline]] inline

// a + b + c + d, left to right: the sums of the four cross, diagonal and far
// neighbours.
template <class T>
CURVMN_INLINE void sum4(T& out, const T& a, const T& b, const T& c, const T& d) {
  out = a + b + c + d;
}

// Interior equation (code 0).
template <class T>
CURVMN_INLINE void interior_eq(T& s, const T& cross, const T& diag, const T& far) {
  s = (8.0f * cross - 2.0f * diag - far) / 20.0f;
}

// Data equation (code 1..4): r[0..5] are the node's b1..b6, za..zd the nodes
// A, B, C, D of its quadrant.
template <class T, class R>
CURVMN_INLINE void data_eq(T& s, const R& r, const T& za, const T& zb, const T& zc, const T& zd,
                           const T& cross, const T& diag, const T& far) {
  s = r[5] *
      (r[4] + r[0] * za + r[1] * zb + r[2] * zc + r[3] * zd + cross - 0.5f * diag - 0.25f * far);
}

// Over-relaxed new value of a node whose equation gives s.
template <class T>
CURVMN_INLINE void relaxed(T& zn, const T& zo, const T& s, float w) {
  zn = zo + w * (s - zo);
}

// The edge equations are written once in the frame of the bottom-left
// corner: z(da, db) is the node da steps along the frame's x and db along its
// y. The reflections of the other edges and corners are then just other
// frames, which keeps the order of every term as the reflected equation
// writes it. Frame: the frame's axes are sx and sy elements in the grid.
struct Frame {
  const float* p;
  int32_t sx, sy;
  CURVMN_INLINE float operator()(int32_t da, int32_t db) const { return p[da * sx + db * sy]; }
};

// Corner (1, 1).
template <class Z>
CURVMN_INLINE float eq_corner(const Z& z) {
  return z(1, 0) + z(0, 1) - 0.5f * z(2, 0) - 0.5f * z(0, 2);
}

// Node (2, 1).
template <class Z>
CURVMN_INLINE float eq_row1_col2(const Z& z) {
  return (2.0f * z(-1, 0) + 4.0f * z(1, 0) + 4.0f * z(0, 1) - z(2, 0) - z(-1, 1) - z(1, 1) -
          z(0, 2)) /
         6.0f;
}

// Node (i, 1), 3 <= i <= NC - 2.
template <class Z>
CURVMN_INLINE float eq_row1(const Z& z) {
  return (4.0f * (z(-1, 0) + z(1, 0) + z(0, 1)) - z(-2, 0) - z(2, 0) - z(-1, 1) - z(1, 1) -
          z(0, 2)) /
         7.0f;
}

// Node (2, 2).
template <class Z>
CURVMN_INLINE float eq_row2_col2(const Z& z) {
  return (4.0f * (z(-1, 0) + z(0, -1)) + 8.0f * (z(1, 0) + z(0, 1)) - 2.0f * z(1, 1) - z(2, 0) -
          z(0, 2) - z(1, -1) - z(-1, 1)) /
         18.0f;
}

// Node (i, 2), 3 <= i <= NC - 2.
template <class Z>
CURVMN_INLINE float eq_row2(const Z& z) {
  return (8.0f * (z(-1, 0) + z(1, 0) + z(0, 1)) + 4.0f * z(0, -1) - 2.0f * (z(-1, 1) + z(1, 1)) -
          z(-2, 0) - z(2, 0) - z(0, 2) - z(-1, -1) - z(1, -1)) /
         19.0f;
}

// The edge equations by name, for code that picks one per node at run time.
enum class EdgeEq : int32_t { Corner, Row1Col2, Row1, Row2Col2, Row2 };

template <class Z>
CURVMN_INLINE float edge_eq(EdgeEq eq, const Z& z) {
  switch (eq) {
    case EdgeEq::Corner:
      return eq_corner(z);
    case EdgeEq::Row1Col2:
      return eq_row1_col2(z);
    case EdgeEq::Row1:
      return eq_row1(z);
    case EdgeEq::Row2Col2:
      return eq_row2_col2(z);
    case EdgeEq::Row2:
      break;
  }
  return eq_row2(z);
}

// The equation and frame of edge node (i, j) of an nc x nr grid (1-based),
// as steps in (i, j): the frame's x axis is (xi, xj), its y axis (yi, yj).
// Rows 1, 2 and NR - 1, NR use the bottom-row equations (reflected at the
// top); columns 1, 2 and NC - 1, NC of the other rows use them with rows and
// columns exchanged.
struct EdgeFrame {
  EdgeEq eq;
  int32_t xi, xj, yi, yj;
  friend constexpr bool operator==(const EdgeFrame&, const EdgeFrame&) = default;
};

constexpr EdgeFrame edge_frame(int32_t i, int32_t j, int32_t nc, int32_t nr) {
  const bool top = j >= nr - 1;
  const int32_t up = top ? -1 : 1;  // the frame's y runs away from the edge row
  const int32_t row = top ? nr + 1 - j : j;
  if (row == 1) {
    if (i == 1) return {EdgeEq::Corner, 1, 0, 0, up};
    if (i == 2) return {EdgeEq::Row1Col2, 1, 0, 0, up};
    if (i == nc - 1) return {EdgeEq::Row1Col2, -1, 0, 0, up};
    if (i == nc) return {EdgeEq::Corner, -1, 0, 0, up};
    return {EdgeEq::Row1, 1, 0, 0, up};
  }
  if (row == 2) {
    // Columns 1 and NC: node (2, 1) with rows and columns exchanged, then
    // reflected; the frame's x runs along the grid's y, away from the edge row.
    if (i == 1) return {EdgeEq::Row1Col2, 0, up, 1, 0};
    if (i == 2) return {EdgeEq::Row2Col2, 1, 0, 0, up};
    if (i == nc - 1) return {EdgeEq::Row2Col2, -1, 0, 0, up};
    if (i == nc) return {EdgeEq::Row1Col2, 0, up, -1, 0};
    return {EdgeEq::Row2, 1, 0, 0, up};
  }
  // Rows 3 .. NR - 2: the bottom-row equations along the columns.
  if (i == 1) return {EdgeEq::Row1, 0, 1, 1, 0};
  if (i == 2) return {EdgeEq::Row2, 0, 1, 1, 0};
  if (i == nc - 1) return {EdgeEq::Row2, 0, 1, -1, 0};
  return {EdgeEq::Row1, 0, 1, -1, 0};
}

#undef CURVMN_INLINE

}  // namespace minc::curvmn
