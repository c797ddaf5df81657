// Every CURVMN kernel compiled in and supported by this processor, and the
// row-order sweep, against the plain row-by-row reference: grid values and
// EPS bit for bit, on thin, wide and square grids from 5 to 300 nodes a side,
// with data, fixed nodes and fixed strips, and with ICONV carried from one
// solve to the next.
#include "minc/curvmn_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "minc/solver.h"
#include "minc/tests/curvmn_reference.h"

namespace minc {
namespace {

using namespace curvmn_test;

// A sweep path under test: a kernel, or nullptr for the row-order sweep.
struct Path {
  std::string name;
  const CurvmnKernel* kernel;
};
void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }
std::string path_name(const ::testing::TestParamInfo<Path>& p) { return p.param.name; }

std::vector<Path> all_paths() {
  std::vector<Path> paths{{"RowOrder", nullptr}};
  for (const CurvmnKernel& k : curvmn_kernels()) {
    std::string name = k.name;
    for (char& ch : name)
      if (ch == '.') ch = '_';
    paths.push_back({name, &k});
  }
  return paths;
}

std::vector<Path> kernel_paths() {
  std::vector<Path> paths = all_paths();
  paths.erase(paths.begin());
  return paths;
}

// A grid shaped like a block: a smooth start with noise, data near a
// fraction of the nodes gathered and coded by ASSIGN and BWTS (nodes within
// 0.05 of their datum become fixed), a few more fixed nodes, and optionally
// the fixed strips of a block's left and lower neighbours (columns 1, 2 and
// rows 1, 2).
struct Shape {
  int32_t nc, nr;
};
struct Fill {
  float data;   // fraction of nodes with a datum nearby
  float fixed;  // fraction of nodes fixed besides
  bool strips;
};

Grid block_grid(Shape sh, Fill f, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  Grid g(sh.nc, sh.nr, 0.0f);
  for (int32_t j = 1; j <= sh.nr; ++j)
    for (int32_t i = 1; i <= sh.nc; ++i)
      g.z(i, j) =
          40.0f + 0.3f * static_cast<float>(i) - 0.2f * static_cast<float>(j) + 10.0f * u(rng);
  std::vector<float> xyz;
  for (int32_t j = 1; j <= sh.nr; ++j)
    for (int32_t i = 1; i <= sh.nc; ++i) {
      if (u(rng) < f.data)
        xyz.insert(xyz.end(), {static_cast<float>(i) + 0.98f * u(rng) - 0.49f,
                               static_cast<float>(j) + 0.98f * u(rng) - 0.49f, 60.0f * u(rng)});
      if (u(rng) < f.fixed)
        xyz.insert(xyz.end(), {static_cast<float>(i), static_cast<float>(j), 60.0f * u(rng)});
    }
  if (!xyz.empty()) {
    ASSIGN<kKelvaneEngine>(10.0f, 0.0f, 0.0f, sh.nc, sh.nr, g.b.data(),
                           static_cast<int32_t>(xyz.size()), xyz.data());
    BWTS(0, 10.0f, 0.0f, sh.nc, sh.nr, g.zg.data(), g.iqd.data(), g.b.data());
  }
  if (f.strips) {
    for (int32_t j = 1; j <= sh.nr; ++j) g.code(1, j) = g.code(2, j) = kNodeFixed;
    for (int32_t i = 1; i <= sh.nc; ++i) g.code(i, 1) = g.code(i, 2) = kNodeFixed;
  }
  return g;
}

// Thin, wide and square grids from 5 to 300 nodes a side, all within the
// skewed grid's area; 209 x 153 is a full kelvane block, 113 x 283 and
// 283 x 113 the most elongated ones, 73 x 219 and 219 x 73 torrin's.
constexpr Shape kShapes[] = {
    {5, 5},     {5, 6},     {6, 5},     {7, 8},     {9, 9},     {5, 300},   {300, 5},
    {6, 151},   {151, 6},   {11, 40},   {40, 11},   {17, 23},   {33, 33},   {64, 31},
    {31, 64},   {47, 113},  {100, 100}, {209, 153}, {153, 209}, {300, 100}, {100, 300},
    {113, 283}, {283, 113}, {73, 219},  {219, 73},
};

constexpr Fill kFills[] = {
    {0.0f, 0.0f, false},  {0.005f, 0.005f, false}, {0.02f, 0.005f, true},
    {0.2f, 0.01f, false}, {0.6f, 0.02f, true},
};

std::string shape_text(Shape sh) { return std::to_string(sh.nc) + " x " + std::to_string(sh.nr); }

// First differing node of two grids, as text, or "" when they agree bit for bit.
std::string first_difference(const Grid& a, const std::vector<float>& b) {
  for (size_t n = 0; n < a.zg.size(); ++n)
    if (bits(a.zg[n]) != bits(b[n]))
      return "node (" + std::to_string(n % static_cast<size_t>(a.nc) + 1) + ", " +
             std::to_string(n / static_cast<size_t>(a.nc) + 1) + "): " + std::to_string(a.zg[n]) +
             " vs " + std::to_string(b[n]);
  return "";
}

class KernelSweep : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (!GetParam().kernel->supported()) GTEST_SKIP() << "not supported by this processor";
  }
};

// Sweep after sweep with factors the relaxation control takes: the returned
// EPS and every node after each sweep, on every shape and fill.
TEST_P(KernelSweep, EachSweepMatchesReference) {
  const CurvmnKernel& k = *GetParam().kernel;
  uint32_t seed = 1;
  for (const Shape sh : kShapes) {
    for (const Fill f : kFills) {
      Grid ref = block_grid(sh, f, ++seed);
      const SkewGrid* skew =
          skew_load(k.lanes, ref.zg.data(), ref.iqd.data(), ref.b.data(), sh.nc, sh.nr);
      ASSERT_NE(skew, nullptr) << shape_text(sh) << " does not fit the skewed grid";
      RefSweep sweep(ref);
      std::vector<float> got(ref.zg.size());
      int32_t n = 0;
      for (const float w : {1.3f, 1.4f, 1.6f, 1.0f, 1.5f}) {
        const float eps = k.sweep(*skew, w);
        const float eps_ref = sweep.sweep(w);
        skew_store(*skew, got.data());
        const std::string where =
            shape_text(sh) + ", data " + std::to_string(f.data) + ", sweep " + std::to_string(++n);
        ASSERT_EQ(bits(eps), bits(eps_ref)) << where << ": EPS " << eps << " vs " << eps_ref;
        const std::string diff = first_difference(ref, got);
        ASSERT_EQ(diff, "") << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelSweep, ::testing::ValuesIn(kernel_paths()), path_name);

class PathSolve : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    const CurvmnKernel* k = GetParam().kernel;
    if (k != nullptr && !k->supported()) GTEST_SKIP() << "not supported by this processor";
  }
};

// Whole solves, one after the other with one ICONV, against the reference
// solves: values, EPS1, DN1, sweeps and ICONV bit for bit. Random codes and
// coefficients (which diverge and make the control lower W and count) are
// mixed in with short iteration limits, so solves end with ICONV at 1 and
// the next one starts from it.
TEST_P(PathSolve, SolvesMatchReferenceWithIconvCarried) {
  const CurvmnKernel* k = GetParam().kernel;
  std::mt19937 rng(777u);
  int32_t iconv = 0, ref_iconv = 0, carried = 0;
  uint32_t seed = 100;
  for (const Shape sh : kShapes) {
    for (int32_t kind = 0; kind < 3; ++kind) {
      ++seed;
      Grid g = kind == 0 ? random_grid(sh.nc, sh.nr, seed)
                         : block_grid(sh, kFills[(seed + static_cast<uint32_t>(kind)) % 5], seed);
      const int32_t nim = kind == 0 ? 1 + static_cast<int32_t>(seed % 6) : 40;
      const float epsmx = kind == 2 ? 0.001f : 0.0f;
      Grid ref = g;
      if (iconv == 1) ++carried;
      float eps1 = -7.0f, dn1 = -8.0f;
      int32_t ni = -9;
      curvmn_with_kernel(k, g.zg.data(), g.iqd.data(), g.b.data(), sh.nc, sh.nr, epsmx, nim, eps1,
                         dn1, ni, iconv);
      const RefSolve r = reference_curvmn(ref, epsmx, nim, -8.0f, ref_iconv);
      const std::string where = shape_text(sh) + ", kind " + std::to_string(kind);
      ASSERT_EQ(ni, r.ni) << where;
      ASSERT_EQ(bits(eps1), bits(r.eps1)) << where;
      ASSERT_EQ(bits(dn1), bits(r.dn1)) << where;
      ASSERT_EQ(iconv, ref_iconv) << where;
      ASSERT_EQ(first_difference(ref, g.zg), "") << where;
    }
  }
  EXPECT_GT(carried, 0) << "no solve started with a diverging sweep counted";
}

// A long narrow grid (a coarse grid of a tall input) does not fit the
// skewed grid; it is solved in row order all the same.
TEST_P(PathSolve, GridBeyondSkewedAreaSolvedInRowOrder) {
  const CurvmnKernel* k = GetParam().kernel;
  const Shape sh{7, 4500};
  Grid g = block_grid(sh, kFills[2], 5u);
  if (k != nullptr) {
    EXPECT_EQ(skew_load(k->lanes, g.zg.data(), g.iqd.data(), g.b.data(), sh.nc, sh.nr), nullptr);
  }
  Grid ref = g;
  float eps1 = 0.0f, dn1 = 0.0f;
  int32_t ni = 0, iconv = 0, ref_iconv = 0;
  curvmn_with_kernel(k, g.zg.data(), g.iqd.data(), g.b.data(), sh.nc, sh.nr, 0.0f, 3, eps1, dn1, ni,
                     iconv);
  const RefSolve r = reference_curvmn(ref, 0.0f, 3, 0.0f, ref_iconv);
  EXPECT_EQ(ni, r.ni);
  EXPECT_EQ(bits(eps1), bits(r.eps1));
  EXPECT_EQ(first_difference(ref, g.zg), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, PathSolve, ::testing::ValuesIn(all_paths()), path_name);

// CURVMN uses the first (widest) kernel the processor supports.
TEST(CurvmnKernels, BestIsWidestSupported) {
  const CurvmnKernel* expected = nullptr;
  for (const CurvmnKernel& k : curvmn_kernels())
    if (expected == nullptr && k.supported()) expected = &k;
  EXPECT_EQ(curvmn_best_kernel(), expected);
  for (size_t n = 1; n < curvmn_kernels().size(); ++n)
    EXPECT_GT(curvmn_kernels()[n - 1].lanes, curvmn_kernels()[n].lanes);
  if (expected != nullptr) ::testing::Test::RecordProperty("kernel", expected->name);
}

}  // namespace
}  // namespace minc
