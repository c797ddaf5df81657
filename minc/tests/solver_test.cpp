#include "minc/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "minc/tests/curvmn_reference.h"

namespace minc {
namespace {

using namespace curvmn_test;

// ---------------------------------------------------------------- ASSIGN

struct AssignCase {
  const char* name;
  const EngineVariant* variant;
  float x;
  int32_t node;  // expected column, 0 when skipped
};
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

class AssignRounding : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignRounding, ChargesNearestNode) {
  const AssignCase& c = GetParam();
  Grid g(6, 5, 1.0f);  // nearest mode: B1 starts at 1.0
  const float xyz[3] = {c.x, 3.0f, 7.0f};
  if (c.variant == &kKelvaneEngine)
    ASSIGN<kKelvaneEngine>(0.0f, 0.0f, 0.0f, g.nc, g.nr, g.b.data(), 3, xyz);
  else
    ASSIGN<kTorrinEngine>(0.0f, 0.0f, 0.0f, g.nc, g.nr, g.b.data(), 3, xyz);
  for (int32_t i = 1; i <= g.nc; ++i) {
    const bool hit = g.rec(i, 3)[5] == 7.0f;
    EXPECT_EQ(hit, i == c.node) << "column " << i;
    if (hit) {
      EXPECT_FLOAT_EQ(g.rec(i, 3)[1], c.x - static_cast<float>(i));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssignRounding,
    ::testing::Values(AssignCase{"HalfGoesDown", &kKelvaneEngine, 2.5f, 2},
                      AssignCase{"JustBelowHalf", &kKelvaneEngine, 2.49995f, 2},
                      AssignCase{"AboveHalf", &kKelvaneEngine, 2.6f, 3},
                      AssignCase{"SlightlyBeyondHalfStillDown", &kKelvaneEngine, 2.50009f, 2},
                      AssignCase{"OnNode", &kKelvaneEngine, 4.0f, 4},
                      AssignCase{"LeftOfGridSkipped", &kKelvaneEngine, 0.4f, 0},
                      AssignCase{"RightOfGridSkipped", &kKelvaneEngine, 6.6f, 0},
                      AssignCase{"FarAwaySkipped", &kKelvaneEngine, 3.0e30f, 0},
                      AssignCase{"TorrinHalfGoesUp", &kTorrinEngine, 2.5f, 3},
                      AssignCase{"TorrinNudgeGoesUp", &kTorrinEngine, 2.4992f, 3},
                      AssignCase{"TorrinBelowNudge", &kTorrinEngine, 2.4985f, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Assign, NearestModeKeepsEarlierOfEqualDistances) {
  Grid g(5, 5, 1.0f);
  const float xyz[9] = {2.25f, 2.0f, 10.0f, 1.75f, 2.0f, 20.0f, 2.0f, 2.25f, 30.0f};
  ASSIGN<kKelvaneEngine>(0.0f, 0.0f, 0.0f, g.nc, g.nr, g.b.data(), 9, xyz);
  EXPECT_EQ(g.rec(2, 2)[5], 10.0f);
  EXPECT_EQ(g.rec(2, 2)[0], 0.0625f);
  EXPECT_EQ(g.rec(2, 2)[1], 0.25f);
}

TEST(Assign, WeightedModeSumsAndHonoursOffset) {
  Grid g(5, 5, 0.0f);
  // Offset (10, 20): the points lie at grid positions (3.25, 2) and (3, 2).
  const float xyz[6] = {13.25f, 22.0f, 4.0f, 13.0f, 22.0f, 8.0f};
  ASSIGN<kKelvaneEngine>(0.1f, 10.0f, 20.0f, g.nc, g.nr, g.b.data(), 7, xyz);  // 7: two points
  const float w1 = 1.0f / (0.0625f + 0.1f);
  const float w2 = 1.0f / (0.0f + 0.1f);
  const float* r = g.rec(3, 2);
  EXPECT_EQ(r[0], 0.0f + w1 + w2);
  EXPECT_EQ(r[1], 0.0f + w1 * 0.25f + w2 * 0.0f);
  EXPECT_EQ(r[5], 0.0f + w1 * 4.0f + w2 * 8.0f);
}

TEST(Assign, FewerThanThreeWordsDoNothing) {
  Grid g(5, 5, 1.0f);
  const float xyz[3] = {3.0f, 3.0f, 5.0f};
  ASSIGN<kKelvaneEngine>(0.0f, 0.0f, 0.0f, g.nc, g.nr, g.b.data(), 2, xyz);
  for (float v : g.b) EXPECT_EQ(v, 1.0f);
}

// ---------------------------------------------------------------- BWTS

TEST(Bwts, QuadrantCodes) {
  EXPECT_EQ(quadrant_code(0.2f, 0.2f), 1);
  EXPECT_EQ(quadrant_code(0.0f, 0.0f), 1);
  EXPECT_EQ(quadrant_code(-0.2f, 0.2f), 2);
  EXPECT_EQ(quadrant_code(-0.2f, -0.2f), 3);
  EXPECT_EQ(quadrant_code(0.2f, -0.2f), 4);
}

struct FixCase {
  const char* name;
  float slope;
  int32_t izset;
};
void PrintTo(const FixCase& c, std::ostream* os) { *os << c.name; }
class BwtsNearDatum : public ::testing::TestWithParam<FixCase> {};

// A datum 0.03 spacings off its node fixes the node at the datum value
// (weighted mode: at the weighted mean), whatever IZSET is.
TEST_P(BwtsNearDatum, FixesNode) {
  const FixCase& c = GetParam();
  const float binit = c.slope > 0.0f ? 0.0f : 1.0f;
  Grid g(7, 7, binit);
  g.z(4, 4) = -5.0f;
  const float xyz[6] = {4.03f, 4.0f, 6.0f, 3.96f, 4.01f, 9.0f};
  ASSIGN<kKelvaneEngine>(c.slope, 0.0f, 0.0f, g.nc, g.nr, g.b.data(), 6, xyz);
  const float w1 = 1.0f / ((4.03f - 4.0f) * (4.03f - 4.0f) + c.slope);
  BWTS(c.izset, c.slope, binit, g.nc, g.nr, g.zg.data(), g.iqd.data(), g.b.data());
  EXPECT_EQ(g.code(4, 4), kNodeFixed);
  if (c.slope > 0.0f) {
    const float dx2 = 3.96f - 4.0f, dy2 = 4.01f - 4.0f;
    const float w2 = 1.0f / (dx2 * dx2 + dy2 * dy2 + c.slope);
    const float sw = 0.0f + w1 + w2;
    EXPECT_EQ(g.z(4, 4), (1.0f / sw) * (0.0f + w1 * 6.0f + w2 * 9.0f));
  } else {
    EXPECT_EQ(g.z(4, 4), 6.0f);  // the nearer of the two
  }
  for (int32_t j = 1; j <= 7; ++j)
    for (int32_t i = 1; i <= 7; ++i)
      if (i != 4 || j != 4) {
        EXPECT_EQ(g.code(i, j), 0);
      }
}

INSTANTIATE_TEST_SUITE_P(Cases, BwtsNearDatum,
                         ::testing::Values(FixCase{"NearestNoZset", 0.0f, 0},
                                           FixCase{"NearestZset", 0.0f, 1},
                                           FixCase{"WeightedNoZset", 10.0f, 0},
                                           FixCase{"WeightedZset", 0.1f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// The data equation of a constrained interior node, for a datum z = 6 at
// offset (dx, dy) from its node: the six coefficients worked out by hand as
// fractions from xi = |dx| and eta = |dy|.
struct DataEquationCase {
  const char* name;
  float dx, dy;
  int32_t code;   // quadrant of the datum
  float want[6];  // b1 .. b6
};

TEST(Bwts, ConstrainedNodeGetsCodeAndCoefficients) {
  const DataEquationCase cases[] = {
      // s = 1, t = 2: b1 = b4 = 1/4, b2 = b3 = 1, b5 = 12, b6 = 1 / 5.5.
      {"symmetric", -0.5f, 0.5f, 2, {0.25f, 1.0f, 1.0f, 0.25f, 12.0f, 2.0f / 11.0f}},
      // s = 3/4, t = 64/21: b1 = 11/21, b2 = 6/7, b3 = 10/7, b4 = -1/7,
      // b5 = 128/7, b6 = 21/141. Unequal offsets tell b1 from b4, b2 from b3.
      {"unequal_offsets",
       0.25f,
       -0.5f,
       4,
       {11.0f / 21.0f, 6.0f / 7.0f, 10.0f / 7.0f, -1.0f / 7.0f, 128.0f / 7.0f, 7.0f / 47.0f}},
  };
  for (const DataEquationCase& c : cases) {
    for (int32_t izset : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + " izset " + std::to_string(izset));
      // Nearest-point records as ASSIGN leaves them: r^2, dx, dy, z in B1, B2, B3, B6.
      Grid g(7, 7, 1.0f);
      g.z(3, 4) = -5.0f;
      float* r = g.rec(3, 4);
      r[0] = c.dx * c.dx + c.dy * c.dy;
      r[1] = c.dx;
      r[2] = c.dy;
      r[5] = 6.0f;
      // An edge node (no data equation there) keeps its code and its record.
      float* e = g.rec(1, 1);
      e[0] = 0.13f;
      e[1] = 0.3f;
      e[2] = -0.2f;
      e[5] = 2.0f;
      BWTS(izset, 0.0f, 1.0f, g.nc, g.nr, g.zg.data(), g.iqd.data(), g.b.data());
      EXPECT_EQ(g.code(3, 4), c.code);
      EXPECT_EQ(g.z(3, 4), izset ? 6.0f : -5.0f);
      for (int32_t k = 0; k < 6; ++k)
        EXPECT_NEAR(r[k], c.want[k], 1.0e-6f * std::max(1.0f, std::fabs(c.want[k])))
            << "b" << k + 1;
      EXPECT_EQ(g.code(1, 1), 4);
      EXPECT_EQ(e[1], 0.3f);
      EXPECT_EQ(e[5], 2.0f);
    }
  }
}

// ---------------------------------------------------------------- CURVMN

class CurvmnSweep : public ::testing::TestWithParam<std::pair<int32_t, int32_t>> {};

// Gauss-Seidel order, every edge and corner equation and the EPS rule,
// bit for bit against the reference.
TEST_P(CurvmnSweep, FirstSweepMatchesReference) {
  const auto [nc, nr] = GetParam();
  Grid g = random_grid(nc, nr, static_cast<uint32_t>(nc * 100 + nr));
  Grid ref = g;
  const float eps = RefSweep(ref).sweep(1.3f);
  float eps1 = -1.0f, dn1 = -1.0f;
  int32_t ni = -1, iconv = 0;
  CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 1, eps1, dn1, ni, iconv);
  EXPECT_EQ(ni, 1);
  EXPECT_EQ(eps1, std::fabs(eps / 1.3f));
  for (size_t n = 0; n < g.zg.size(); ++n)
    ASSERT_EQ(g.zg[n], ref.zg[n]) << "node " << n % static_cast<size_t>(nc) + 1 << ", "
                                  << n / static_cast<size_t>(nc) + 1;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurvmnSweep,
                         ::testing::Values(std::pair{5, 5}, std::pair{5, 9}, std::pair{9, 5},
                                           std::pair{6, 7}, std::pair{13, 11}, std::pair{12, 8},
                                           std::pair{31, 17}, std::pair{40, 42}));

// The whole solve against the reference: the reference sweep and the
// relaxation control written out plainly, on many random grids (sizes from
// 5 x 5 up, rows left over after the four-row passes, fixed and constrained
// nodes anywhere, edge strips included). Values are compared bit for bit.
TEST(CurvmnSolve, MatchesReferenceOnRandomGrids) {
  std::mt19937 rng(20261211u);
  std::uniform_int_distribution<int32_t> side(5, 34);
  std::uniform_int_distribution<int32_t> pick(0, 3);
  int32_t iconv = 0, ref_iconv = 0;
  // Then a few long and wide grids (many four-row passes, long rows).
  const std::pair<int32_t, int32_t> large[] = {{150, 7}, {7, 150}, {97, 61}, {200, 13}, {11, 90}};
  for (int32_t trial = 0; trial < 400 + 5 * 4; ++trial) {
    const bool big = trial >= 400;
    const int32_t nc = big ? large[(trial - 400) / 4].first : side(rng);
    const int32_t nr = big ? large[(trial - 400) / 4].second : side(rng);
    const int32_t kind = pick(rng);
    // Random codes and coefficients (kind 0) drift in few sweeps; real data
    // (other kinds) runs full solves, a tolerance in some.
    Grid g = kind == 0 ? random_grid(nc, nr, static_cast<uint32_t>(rng()))
                       : random_data_grid(nc, nr, rng);
    const int32_t nim = kind == 0 ? 4 : 60;
    const float epsmx = kind == 3 ? -0.01f : 0.0f;
    Grid ref = g;
    float eps1 = -7.0f, dn1 = -8.0f;
    int32_t ni = -9;
    CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, epsmx, nim, eps1, dn1, ni, iconv);
    const RefSolve r = reference_curvmn(ref, epsmx, nim, -8.0f, ref_iconv);
    ASSERT_EQ(ni, r.ni) << "trial " << trial << ": " << nc << " x " << nr;
    ASSERT_EQ(bits(eps1), bits(r.eps1)) << "trial " << trial;
    ASSERT_EQ(bits(dn1), bits(r.dn1)) << "trial " << trial;
    ASSERT_EQ(iconv, ref_iconv) << "trial " << trial;
    for (size_t n = 0; n < g.zg.size(); ++n)
      ASSERT_EQ(bits(g.zg[n]), bits(ref.zg[n]))
          << "trial " << trial << ": " << nc << " x " << nr << ", node "
          << n % static_cast<size_t>(nc) + 1 << ", " << n / static_cast<size_t>(nc) + 1;
  }
}

struct SurfaceCase {
  const char* name;
  float a, bx, by;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }
class CurvmnPlane : public ::testing::TestWithParam<SurfaceCase> {};

// Constant and linear surfaces satisfy every edge, corner and interior
// equation: the first sweep changes nothing and the solve stops at once.
TEST_P(CurvmnPlane, LeftUnchanged) {
  const SurfaceCase& c = GetParam();
  for (auto [nc, nr] : {std::pair{5, 5}, std::pair{8, 6}, std::pair{12, 15}}) {
    Grid g(nc, nr);
    for (int32_t j = 1; j <= nr; ++j)
      for (int32_t i = 1; i <= nc; ++i)
        g.z(i, j) = c.a + c.bx * static_cast<float>(i) + c.by * static_cast<float>(j);
    const std::vector<float> before = g.zg;
    float eps1 = -1.0f, dn1 = 42.0f;
    int32_t ni = 0, iconv = 0;
    CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 120, eps1, dn1, ni, iconv);
    EXPECT_EQ(g.zg, before) << nc << " x " << nr;
    EXPECT_EQ(ni, 1);
    EXPECT_EQ(eps1, 0.0f);
    EXPECT_EQ(dn1, 42.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, CurvmnPlane,
                         ::testing::Values(SurfaceCase{"Constant", 7.0f, 0.0f, 0.0f},
                                           SurfaceCase{"AlongX", 1.0f, 3.0f, 0.0f},
                                           SurfaceCase{"AlongY", -2.0f, 0.0f, 5.0f},
                                           SurfaceCase{"Oblique", 4.0f, -2.0f, 3.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// With data taken from the same plane, the data equation holds it too.
TEST(Curvmn, PlaneThroughDataStaysPut) {
  const int32_t nc = 11, nr = 9;
  Grid g(nc, nr, 0.0f);
  auto plane = [](float x, float y) { return 2.0f + 0.5f * x - 0.25f * y; };
  for (int32_t j = 1; j <= nr; ++j)
    for (int32_t i = 1; i <= nc; ++i)
      g.z(i, j) = plane(static_cast<float>(i), static_cast<float>(j));
  const std::vector<float> before = g.zg;
  std::vector<float> xyz;
  for (auto [x, y] :
       {std::pair{4.3f, 5.2f}, std::pair{6.7f, 3.4f}, std::pair{5.8f, 6.6f}, std::pair{8.2f, 6.7f}})
    xyz.insert(xyz.end(), {x, y, plane(x, y)});
  ASSIGN<kKelvaneEngine>(10.0f, 0.0f, 0.0f, nc, nr, g.b.data(), static_cast<int32_t>(xyz.size()),
                         xyz.data());
  BWTS(0, 10.0f, 0.0f, nc, nr, g.zg.data(), g.iqd.data(), g.b.data());
  EXPECT_EQ(g.code(4, 5), 1);
  EXPECT_EQ(g.code(7, 3), 2);
  EXPECT_EQ(g.code(6, 7), 3);
  EXPECT_EQ(g.code(8, 7), 4);
  float eps1 = 0.0f, dn1 = 0.0f;
  int32_t ni = 0, iconv = 0;
  CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 120, eps1, dn1, ni, iconv);
  EXPECT_LT(eps1, 1.0e-5f);
  for (size_t n = 0; n < g.zg.size(); ++n) EXPECT_NEAR(g.zg[n], before[n], 1.0e-4f);
}

TEST(Curvmn, NarrowGridReturnsAtOnce) {
  for (auto [nc, nr] : {std::pair{4, 9}, std::pair{9, 4}}) {
    Grid g = random_grid(nc, nr, 7);
    const std::vector<float> before = g.zg;
    float eps1 = 3.0f, dn1 = 4.0f;
    int32_t ni = 5, iconv = 1;
    CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 120, eps1, dn1, ni, iconv);
    EXPECT_EQ(g.zg, before);
    EXPECT_EQ(eps1, 3.0f);
    EXPECT_EQ(dn1, 4.0f);
    EXPECT_EQ(ni, 5);
    EXPECT_EQ(iconv, 1);
  }
}

// On a 5 x 5 grid only node (3, 3) feeds EPS: with it fixed, the edge nodes
// move but the first sweep counts as changing nothing.
TEST(Curvmn, FiveByFiveOnlyCentreCounts) {
  Grid g = random_grid(5, 5, 11);
  std::fill(g.iqd.begin(), g.iqd.end(), 0);
  g.code(3, 3) = kNodeFixed;
  const std::vector<float> before = g.zg;
  float eps1 = 1.0f, dn1 = 9.0f;
  int32_t ni = 0, iconv = 0;
  CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), 5, 5, 0.0f, 120, eps1, dn1, ni, iconv);
  EXPECT_EQ(ni, 1);
  EXPECT_EQ(eps1, 0.0f);
  EXPECT_EQ(dn1, 9.0f);
  EXPECT_NE(g.zg, before);
  EXPECT_EQ(g.z(3, 3), before[static_cast<size_t>(node_index(3, 3, 5))]);
}

// Solving a bump: the solve converges within the limit, fixed data nodes
// keep their values and the result has no NaN.
TEST(Curvmn, ConvergesAndHonoursFixedData) {
  const int32_t nc = 30, nr = 25;
  Grid g(nc, nr, 0.0f);
  const float xyz[] = {10.0f, 10.0f, 5.0f,  20.0f, 15.0f, -3.0f, 15.0f, 20.0f,
                       1.0f,  7.4f,  18.3f, 2.0f,  24.6f, 6.2f,  4.0f};
  ASSIGN<kKelvaneEngine>(10.0f, 0.0f, 0.0f, nc, nr, g.b.data(), 15, xyz);
  BWTS(0, 10.0f, 0.0f, nc, nr, g.zg.data(), g.iqd.data(), g.b.data());
  ASSERT_EQ(g.code(10, 10), kNodeFixed);
  float eps1 = 0.0f, dn1 = 0.0f;
  int32_t ni = 0, iconv = 0;
  CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 120, eps1, dn1, ni, iconv);
  EXPECT_GT(ni, 5);
  EXPECT_LE(ni, 120);
  EXPECT_LT(dn1, eps1 * 0.01f);
  EXPECT_EQ(g.z(10, 10), 5.0f);
  EXPECT_EQ(g.z(20, 15), -3.0f);
  for (float v : g.zg) EXPECT_TRUE(std::isfinite(v));
}

// Tolerance: a positive EPSMX stops once the error falls below it, but not
// before NIMN = 5 sweeps.
TEST(Curvmn, ToleranceNeedsFiveSweeps) {
  Grid g = random_grid(12, 12, 3);
  std::fill(g.iqd.begin(), g.iqd.end(), 0);
  float eps1 = 0.0f, dn1 = 0.0f;
  int32_t ni = 0, iconv = 0;
  CURVMN(g.zg.data(), g.iqd.data(), g.b.data(), 12, 12, -1.0e9f, 120, eps1, dn1, ni, iconv);
  EXPECT_EQ(ni, 5);
}

// ---------------------------------------------------------------- relaxation control

struct ControlCase {
  const char* name;
  float w;
  int32_t iconv;
  float ratio;
  float w_after;
  int32_t iconv_after;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
class RelaxControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(RelaxControl, Step) {
  const ControlCase& c = GetParam();
  float dn = 0.5f;
  float w = c.w;
  int32_t iconv = c.iconv;
  relax_control(0.5f * c.ratio, dn, w, iconv);
  EXPECT_EQ(w, c.w_after);
  EXPECT_EQ(iconv, c.iconv_after);
  EXPECT_EQ(dn, 0.5f * c.ratio);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelaxControl,
    ::testing::Values(ControlCase{"SecondGrowthSmallRatioRestartsCount", 1.5f, 1, 1.005f, 1.5f, 0},
                      ControlCase{"SecondGrowthLowersByThree", 1.5f, 1, 1.25f, 1.5f - 0.1f * 3.0f,
                                  0},
                      ControlCase{"FirstGrowthOnlyCounts", 1.5f, 0, 1.25f, 1.5f, 1},
                      ControlCase{"NeverBelowOne", 1.3f, 1, 3.0f, 1.0f, 0},
                      ControlCase{"HugeRatio", 1.3f, 1, 1.0e30f, 1.0f, 0},
                      ControlCase{"SlowConvergenceRaises", 1.3f, 0, 0.9f, 1.3f + 0.1f, 0},
                      ControlCase{"RatioOneRaises", 1.3f, 1, 1.0f, 1.3f + 0.1f, 1},
                      ControlCase{"FastConvergenceKeeps", 1.3f, 0, 0.5f, 1.3f, 0},
                      ControlCase{"TopIsReached", 1.3f + 0.1f + 0.1f + 0.1f, 0, 0.9f,
                                  1.3f + 0.1f + 0.1f + 0.1f, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The count of growing sweeps is not cleared by converging sweeps, and it
// lives from one solve to the next: a solve that ends after one growing
// sweep lets the next solve lower W at its first growing sweep.
TEST(Curvmn, DivergenceCountCarriesOver) {
  float dn = 1.0f, w = 1.3f;
  int32_t iconv = 0;
  relax_control(1.2f, dn, w, iconv);  // growing: counted
  relax_control(0.6f, dn, w, iconv);  // converging: count kept
  EXPECT_EQ(iconv, 1);
  relax_control(0.9f, dn, w, iconv);  // ratio 1.5 at the second growing sweep
  EXPECT_EQ(w, 1.0f);                 // 1.3 - 0.1 * trunc(5.89), raised to 1.0
  EXPECT_EQ(iconv, 0);
  // In single precision three raises from 1.3 are not below 1.6: the top.
  EXPECT_FALSE(1.3f + 0.1f + 0.1f + 0.1f < 1.6f);
}

}  // namespace
}  // namespace minc
