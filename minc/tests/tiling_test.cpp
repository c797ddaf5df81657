#include "minc/tiling.h"

#include <gtest/gtest.h>

#include <string>

namespace minc {
namespace {

// One layout per row: the bordered grid MC x MR (the computation grid plus
// two nodes each side) cut by the variant's PRTISH, or refused.
struct LayoutCase {
  const char* name;
  const EngineVariant* v;
  int32_t mc, mr;
  int32_t nsec, ntier;  // 0 sections: no layout
  int32_t nc, nr;
};

class Prtish : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Prtish, FewestBlocksWithinTheVariantsLimits) {
  const LayoutCase& c = GetParam();
  const EngineVariant& v = *c.v;
  int32_t nc = -7, nr = -7, nsec = -7, ntier = -7;
  const MincStatus s = PRTISH(v, c.mc, c.mr, nc, nr, nsec, ntier, 10);
  if (c.nsec == 0) {
    EXPECT_EQ(s, MincStatus::NoLayout);
    EXPECT_EQ(nsec, 0);
    EXPECT_EQ(nc, -7);  // untouched on failure
    EXPECT_EQ(nr, -7);
    EXPECT_EQ(ntier, -7);
    return;
  }
  EXPECT_EQ(s, MincStatus::Ok);
  EXPECT_EQ(nsec, c.nsec);
  EXPECT_EQ(ntier, c.ntier);
  EXPECT_EQ(nc, c.nc);
  EXPECT_EQ(nr, c.nr);
  // The blocks cover the bordered grid and obey the variant's limits.
  EXPECT_GE((nsec - 1) * (nc - 10) + nc, c.mc);
  EXPECT_GE((ntier - 1) * (nr - 10) + nr, c.mr);
  EXPECT_LE(nc * nr, v.work_words / 8);
  EXPECT_LE(3 * nc, v.nsave);
  EXPECT_LE(3 * nr, v.nsave);
  const float ratio = static_cast<float>(nc) / static_cast<float>(nr);
  EXPECT_GE(ratio, v.ratio_min);
  EXPECT_LE(ratio, v.ratio_max);
  EXPECT_LT(nsec * ntier, v.prtish_nb_start);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Prtish,
    ::testing::Values(
        LayoutCase{"kelvane_g100x100", &kKelvaneEngine, 104, 104, 1, 1, 104, 104},
        LayoutCase{"kelvane_g150x40_one_block_too_elongated", &kKelvaneEngine, 154, 44, 2, 1, 82,
                   44},
        LayoutCase{"kelvane_g500x300", &kKelvaneEngine, 504, 304, 2, 3, 257, 108},
        LayoutCase{"kelvane_g1000x1000", &kKelvaneEngine, 1004, 1004, 5, 7, 209, 152},
        LayoutCase{"kelvane_g2000x200", &kKelvaneEngine, 2004, 204, 14, 1, 153, 204},
        LayoutCase{"kelvane_g5000x5000_899_blocks", &kKelvaneEngine, 5004, 5004, 29, 31, 183, 172},
        LayoutCase{"kelvane_g100000x10_none", &kKelvaneEngine, 100004, 14, 0, 0, 0, 0},
        // Ratio 2.73: one block within torrin's [0.3333, 3.0], two for kelvane's [0.4, 2.5].
        LayoutCase{"kelvane_116x40_two_blocks", &kKelvaneEngine, 120, 44, 2, 1, 65, 44},
        LayoutCase{"torrin_116x40_one_block", &kTorrinEngine, 120, 44, 1, 1, 120, 44},
        LayoutCase{"torrin_g100x100", &kTorrinEngine, 104, 104, 1, 1, 104, 104},
        // Ratio 3.5: too elongated for both builds.
        LayoutCase{"torrin_g150x40", &kTorrinEngine, 154, 44, 2, 1, 82, 44},
        // 16000 words per block: more, smaller blocks than kelvane's.
        LayoutCase{"torrin_g1000x1000", &kTorrinEngine, 1004, 1004, 8, 10, 135, 110},
        // 675 blocks: a layout (MINC refuses it later, beyond 600 blocks).
        LayoutCase{"torrin_g3000x3000_675_blocks", &kTorrinEngine, 3004, 3004, 25, 27, 130, 121},
        // Every candidate needs 1764 blocks or more: torrin takes fewer than 1000 only.
        LayoutCase{"torrin_g5000x5000_none", &kTorrinEngine, 5004, 5004, 0, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Prtish, WorkAreaWithoutRoomForTheOverlapIsRefused) {
  // sqrt(800 / 8) - 10 leaves blocks of no width: the first count saturates,
  // and the counts after it must not overflow.
  int32_t nc = 0, nr = 0, nsec = 0, ntier = 0;
  EXPECT_EQ(PRTISH(800, 900, 1004, 1004, nc, nr, nsec, ntier, 10, 10000000, 0.4f, 2.5f),
            MincStatus::NoLayout);
  EXPECT_EQ(nsec, 0);
}

struct WindowCase {
  const char* name;
  float radius;
  int32_t nco;
  int32_t work;
  int32_t ihwind;
  float radmax;
};

class HalfWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(HalfWindowTest, ReducedOnlyWhenTheMaskRowsDoNotFit) {
  const WindowCase& c = GetParam();
  const HalfWindow h = half_window(c.radius, 1.0f, c.nco, c.work);
  EXPECT_EQ(h.ihwind, c.ihwind);
  EXPECT_EQ(h.iwind, 2 * c.ihwind + 1);
  EXPECT_EQ(h.radmax, c.radmax);
  if (c.radmax > 0.0f) {
    // The largest h that fits: h fits, h + 1 does not.
    const int64_t hh = c.ihwind;
    EXPECT_LE((2 * hh + c.nco) * (2 * hh + 3), c.work);
    EXPECT_GT((2 * hh + 2 + c.nco) * (2 * hh + 5), c.work);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HalfWindowTest,
    ::testing::Values(WindowCase{"fits_unchanged", 50.0f, 1000, 256000, 50, 0.0f},
                      WindowCase{"reduced", 200.0f, 1000, 256000, 104, 104.0f},
                      WindowCase{"rounds_to_nearest", 2.5f, 100, 256000, 3, 0.0f},
                      WindowCase{"zero_radius", 0.0f, 100, 256000, 0, 0.0f},
                      WindowCase{"torrin_work_area", 200.0f, 1000, 128000, 56, 56.0f},
                      WindowCase{"huge_radius_bounded", 1.0e30f, 1000, 256000, 104, 104.0f},
                      WindowCase{"too_wide_for_any_window", 10.0f, 200000, 256000, 0, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Npb3, PointsPerRecordFromTheBlockCount) {
  struct {
    const EngineVariant* v;
    int32_t blocks;
    int32_t npb3;
  } cases[] = {{&kKelvaneEngine, 1, 1350},  {&kKelvaneEngine, 899, 282},
               {&kKelvaneEngine, 900, 282}, {&kKelvaneEngine, 190, 1347},
               {&kTorrinEngine, 1, 300},    {&kTorrinEngine, 600, 213}};
  for (const auto& c : cases) EXPECT_EQ(npb3_for(*c.v, c.blocks), c.npb3) << c.blocks;
}

}  // namespace
}  // namespace minc
