// The plain row-by-row CURVMN of the solver tests: a grid with its codes
// and coefficients, one reference sweep with every node's equation taken
// from the bottom-row tables through explicit index reflections, the
// relaxation control written out plainly, and random grids to run them on.
// Every faster sweep is compared with it bit for bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "minc/solver.h"

namespace minc::curvmn_test {

// A grid with its codes and coefficients, sized like the solver's views.
struct Grid {
  int32_t nc, nr;
  std::vector<float> zg;
  std::vector<int32_t> iqd;
  std::vector<float> b;
  Grid(int32_t c, int32_t r, float binit = 0.0f)
      : nc(c),
        nr(r),
        zg(static_cast<size_t>(c * r), 0.0f),
        iqd(static_cast<size_t>(c * r), 0),
        b(static_cast<size_t>(6 * c * r), binit) {}
  float& z(int32_t i, int32_t j) { return zg[static_cast<size_t>(node_index(i, j, nc))]; }
  int32_t& code(int32_t i, int32_t j) { return iqd[static_cast<size_t>(node_index(i, j, nc))]; }
  float* rec(int32_t i, int32_t j) { return &b[static_cast<size_t>(6 * node_index(i, j, nc))]; }
};

// A straightforward one-sweep reference: every node's equation taken from
// the bottom-row tables through explicit index reflections.
class RefSweep {
 public:
  explicit RefSweep(Grid& g) : g_(g) {}

  float sweep(float w) {
    float eps = 0.0f;
    for (int32_t j = 1; j <= g_.nr; ++j) {
      for (int32_t i = 1; i <= g_.nc; ++i) {
        if (g_.code(i, j) < 0) continue;
        const float z = g_.z(i, j);
        const bool interior = i >= 3 && i <= g_.nc - 2 && j >= 3 && j <= g_.nr - 2;
        const float s = interior ? interior_eq(i, j) : edge_eq(i, j);
        g_.z(i, j) = z + w * (s - z);
        const float d = g_.z(i, j) - z;
        if (interior && std::fabs(eps) <= std::fabs(d)) eps = d;
      }
    }
    return eps;
  }

 private:
  float edge_eq(int32_t i, int32_t j) {
    fc_ = i >= g_.nc - 1;
    fr_ = j >= g_.nr - 1;
    const int32_t i0 = fc_ ? g_.nc + 1 - i : i;
    const int32_t j0 = fr_ ? g_.nr + 1 - j : j;
    tr_ = (i0 <= 2 && j0 >= 3) || (i0 == 1 && j0 == 2);
    const int32_t p = tr_ ? j0 : i0;
    const int32_t q = tr_ ? i0 : j0;
    auto z = [&](int32_t a, int32_t b) { return Z(a, b); };
    if (q == 1 && p == 1) return z(2, 1) + z(1, 2) - 0.5f * z(3, 1) - 0.5f * z(1, 3);
    if (q == 1 && p == 2)
      return (2.0f * z(1, 1) + 4.0f * z(3, 1) + 4.0f * z(2, 2) - z(4, 1) - z(1, 2) - z(3, 2) -
              z(2, 3)) /
             6.0f;
    if (q == 1)
      return (4.0f * (z(p - 1, 1) + z(p + 1, 1) + z(p, 2)) - z(p - 2, 1) - z(p + 2, 1) -
              z(p - 1, 2) - z(p + 1, 2) - z(p, 3)) /
             7.0f;
    if (p == 2)
      return (4.0f * (z(1, 2) + z(2, 1)) + 8.0f * (z(3, 2) + z(2, 3)) - 2.0f * z(3, 3) - z(4, 2) -
              z(2, 4) - z(3, 1) - z(1, 3)) /
             18.0f;
    return (8.0f * (z(p - 1, 2) + z(p + 1, 2) + z(p, 3)) + 4.0f * z(p, 1) -
            2.0f * (z(p - 1, 3) + z(p + 1, 3)) - z(p - 2, 2) - z(p + 2, 2) - z(p, 4) - z(p - 1, 1) -
            z(p + 1, 1)) /
           19.0f;
  }

  // z at base-frame position (a, b): exchange, then reflect.
  float Z(int32_t a, int32_t b) {
    int32_t x = tr_ ? b : a;
    int32_t y = tr_ ? a : b;
    if (fc_) x = g_.nc + 1 - x;
    if (fr_) y = g_.nr + 1 - y;
    return g_.z(x, y);
  }

  float interior_eq(int32_t i, int32_t j) {
    auto z = [&](int32_t a, int32_t b) { return g_.z(a, b); };
    const int32_t code = g_.code(i, j);
    if (code == 0)
      return (8.0f * (z(i - 1, j) + z(i + 1, j) + z(i, j - 1) + z(i, j + 1)) -
              2.0f * (z(i - 1, j - 1) + z(i + 1, j - 1) + z(i - 1, j + 1) + z(i + 1, j + 1)) -
              (z(i - 2, j) + z(i + 2, j) + z(i, j - 2) + z(i, j + 2))) /
             20.0f;
    static constexpr int32_t kAbcd[5][4][2] = {
        {},
        {{1, -1}, {0, -1}, {-1, 0}, {-1, 1}},
        {{-1, -1}, {0, -1}, {1, 0}, {1, 1}},
        {{-1, 1}, {0, 1}, {1, 0}, {1, -1}},
        {{1, 1}, {0, 1}, {-1, 0}, {-1, -1}},
    };
    const auto& n = kAbcd[code];
    const float* r = g_.rec(i, j);
    return r[5] * (r[4] + r[0] * z(i + n[0][0], j + n[0][1]) + r[1] * z(i + n[1][0], j + n[1][1]) +
                   r[2] * z(i + n[2][0], j + n[2][1]) + r[3] * z(i + n[3][0], j + n[3][1]) +
                   (z(i - 1, j) + z(i + 1, j) + z(i, j - 1) + z(i, j + 1)) -
                   0.5f * (z(i - 1, j - 1) + z(i + 1, j - 1) + z(i - 1, j + 1) + z(i + 1, j + 1)) -
                   0.25f * (z(i - 2, j) + z(i + 2, j) + z(i, j - 2) + z(i, j + 2)));
  }

  Grid& g_;
  bool fc_ = false, fr_ = false, tr_ = false;
};

inline Grid random_grid(int32_t nc, int32_t nr, uint32_t seed) {
  Grid g(nc, nr);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> val(-50.0f, 50.0f);
  std::uniform_int_distribution<int32_t> kind(0, 9);
  for (auto& v : g.zg) v = val(rng);
  for (auto& c : g.iqd) {
    const int32_t k = kind(rng);
    c = k == 0 ? kNodeFixed : (k <= 4 ? k : 0);  // edge nodes with codes act as free
  }
  std::uniform_real_distribution<float> coef(0.1f, 1.5f);
  for (auto& v : g.b) v = coef(rng);
  return g;
}

struct RefSolve {
  float eps1 = 0.0f, dn1 = 0.0f;
  int32_t ni = 0;
};

inline RefSolve reference_curvmn(Grid& g, float epsmx, int32_t nim, float dn1_in, int32_t& iconv) {
  RefSolve out;
  out.dn1 = dn1_in;
  if (g.nc < 5 || g.nr < 5) return out;
  float dn = 1.0e20f, w = 1.3f;
  const float epsm = std::fabs(epsmx);
  RefSweep sweep(g);
  while (out.ni < nim) {
    const float eps = sweep.sweep(w);
    if (out.ni <= 0) out.eps1 = std::fabs(eps / w);
    out.ni = out.ni + 1;
    if (eps == 0.0f) break;
    out.dn1 = std::fabs(eps / w);
    if (out.dn1 <= epsm && out.ni >= 5) break;
    const float dlam = out.dn1 / dn;
    dn = out.dn1;
    if (dlam > 1.0f) {
      if (iconv == 1) {
        w = w - 0.1f * static_cast<float>(static_cast<int32_t>(10.0f * dlam - 9.11f));
        if (w < 1.0f) w = 1.0f;
        iconv = 0;
      } else {
        iconv = iconv + 1;
      }
    } else if (dlam >= 0.8f && w < 1.6f) {
      w = w + 0.1f;
    }
  }
  return out;
}

inline uint32_t bits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Random data gathered and coded by ASSIGN and BWTS (so the data equations
// are the real ones), a few fixed nodes, a random start.
inline Grid random_data_grid(int32_t nc, int32_t nr, std::mt19937& rng) {
  Grid g(nc, nr, 0.0f);
  std::uniform_real_distribution<float> val(-50.0f, 50.0f);
  for (auto& v : g.zg) v = val(rng);
  std::uniform_int_distribution<int32_t> npts(0, nc * nr / 3);
  std::uniform_real_distribution<float> px(0.5f, static_cast<float>(nc) + 0.5f);
  std::uniform_real_distribution<float> py(0.5f, static_cast<float>(nr) + 0.5f);
  std::vector<float> xyz;
  for (int32_t k = npts(rng); k > 0; --k) xyz.insert(xyz.end(), {px(rng), py(rng), val(rng)});
  // Some points exactly on nodes: fixed nodes.
  std::uniform_int_distribution<int32_t> ci(1, nc), cj(1, nr);
  for (int32_t k = 0; k < 3; ++k)
    xyz.insert(xyz.end(), {static_cast<float>(ci(rng)), static_cast<float>(cj(rng)), val(rng)});
  ASSIGN<kKelvaneEngine>(10.0f, 0.0f, 0.0f, nc, nr, g.b.data(), static_cast<int32_t>(xyz.size()),
                         xyz.data());
  BWTS(0, 10.0f, 0.0f, nc, nr, g.zg.data(), g.iqd.data(), g.b.data());
  return g;
}

}  // namespace minc::curvmn_test
