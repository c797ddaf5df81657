// Grids narrower (or lower) than the block overlap: the tiling gives them one
// section (or one tier) whose stride is 0, 1 or 2 nodes, and MINC solves them
// like any other layout, in both engine builds, rotated or not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "minc/context.h"
#include "minc/minc.h"
#include "tests/support/files.h"
#include "tests/support/grid_file.h"
#include "tests/support/name_buffer.h"
#include "tests/support/temp_dir.h"

namespace minc {
namespace {

using suite_test::read_bytes;
using suite_test::read_file;
using suite_test::word_at;
using suite_test::write_floats;

constexpr float kDval = -99999.0f;
using suite::kNull;

int32_t run_minc(const EngineVariant& v, MincArgs a) {
  std::string out = suite_test::name_buffer("thin.grd");
  std::string dat = suite_test::name_buffer("thin.dat");
  a.outfil = out.data();
  a.outfil_len = 80;
  a.datfil = dat.data();
  a.datfil_len = 80;
  return minc_run(v, a);
}

// How the data of a case are placed (x, y in world units; cell size 1).
enum class Data {
  kOneDatum,     // a single record at (px, py)
  kConstant,     // a constant field on a scatter of points across the grid
  kRotatedLine,  // a constant field along a line at the rotation angle
};

struct ThinCase {
  const char* name;
  const EngineVariant* v;
  int32_t nc, nr;  // requested grid
  float grdrot;
  Data data;
  float px, py;         // the one datum, or the centre of the line
  int32_t ntier, nsec;  // layout the tiling must choose
  int32_t block_nc;     // block width (block height is checked through the log)
  int32_t nohead;
};

void PrintTo(const ThinCase& c, std::ostream* os) { *os << c.name; }

constexpr float kValue = 37.25f;

std::vector<float> make_data(const ThinCase& c) {
  std::vector<float> rec;
  auto put = [&rec](float x, float y) {
    rec.push_back(x);
    rec.push_back(y);
    rec.push_back(kValue);
  };
  switch (c.data) {
    case Data::kOneDatum:
      put(c.px, c.py);
      break;
    case Data::kConstant:
      for (int32_t j = 0; j < c.nr; j += 3)
        for (int32_t i = 0; i < c.nc; i += 2)
          put(static_cast<float>(i) + 0.3f, static_cast<float>(j) + 0.6f);
      break;
    case Data::kRotatedLine: {
      // Along the direction (sin a, cos a) the rotated x is constant, so the
      // rotated lattice comes out a few columns wide and many rows high.
      const float a = c.grdrot * suite::kPi / 180.0f;
      for (int32_t t = -20; t <= 20; ++t)
        for (int32_t s = -1; s <= 1; ++s)
          put(c.px + static_cast<float>(t) * std::sin(a) + static_cast<float>(s) * std::cos(a),
              c.py + static_cast<float>(t) * std::cos(a) - static_cast<float>(s) * std::sin(a));
      break;
    }
  }
  return rec;
}

// The value of a log parameter line (" number tiers " and so on).
int32_t log_int(const std::string& log, const std::string& label) {
  const size_t at = log.find(label);
  if (at == std::string::npos) return -1;
  return std::stoi(log.substr(at + label.size(), 28 - label.size()));
}

class ThinLayout : public ::testing::TestWithParam<ThinCase> {};

TEST_P(ThinLayout, SolvesWithTheChosenLayout) {
  const ThinCase& c = GetParam();
  suite_test::TempDir box{"minc", suite_test::kEnter};
  write_floats("thin.dat", make_data(c));
  MincArgs a;
  a.xoi = 0.0f;
  a.yoi = 0.0f;
  a.delxi = a.delyi = 1.0f;
  a.nci = c.nc;
  a.nri = c.nr;
  a.radiusi = 0.0f;
  a.izchani = 1;
  a.dvali = kDval;
  a.maxchn = 1;
  a.iglog = 1;
  a.nohead = c.nohead;
  a.grdrot = c.grdrot;
  ASSERT_EQ(run_minc(*c.v, a), 0);

  // The layout in the log, one iteration line per block in tier and section order.
  const std::string log = read_file("minc.log");
  EXPECT_EQ(log_int(log, " number tiers "), c.ntier) << log;
  EXPECT_EQ(log_int(log, " sections/tier "), c.nsec) << log;
  EXPECT_EQ(log_int(log, " columns/block "), c.block_nc) << log;
  const std::string header =
      c.v->short_iter_log ? " tier  sect  init err" : " tier  sect   init err";
  size_t pos = 0;
  for (int32_t t = 1; t <= c.ntier; ++t) {
    for (int32_t s = 1; s <= c.nsec; ++s) {
      pos = log.find(header, pos);
      ASSERT_NE(pos, std::string::npos) << "no block line for tier " << t << ", section " << s;
      const size_t figures = log.find("\r\n", pos) + 2;
      EXPECT_EQ(std::stoi(log.substr(figures + 1, 4)), t);
      EXPECT_EQ(std::stoi(log.substr(figures + 7, 4)), s);
      pos = figures;
    }
  }
  EXPECT_EQ(log.find(header, pos), std::string::npos) << "more block lines than blocks";

  // The grid: its size and the constant at every node that holds a value.
  const std::vector<unsigned char> g = read_bytes("thin.grd");
  const bool headerless = c.v->grid.nohead_header && c.nohead != 0;
  const size_t off = headerless ? 0 : 512;
  ASSERT_EQ(g.size(), off + 4u * static_cast<size_t>(c.nc) * static_cast<size_t>(c.nr));
  if (!headerless) {
    const std::string bytes(g.begin(), g.end());
    EXPECT_EQ(suite_test::read_grid(bytes).nc, c.nc);
    EXPECT_EQ(suite_test::read_grid(bytes).nr, c.nr);
  }
  int32_t valued = 0;
  for (size_t k = off; k < g.size(); k += 4) {
    const float z = word_at<float>(g, k);
    if (z == kNull) continue;
    ++valued;
    // A constant is kept to rounding: a few dozen units in the last place
    // after a hundred sweeps, as in any layout.
    EXPECT_NEAR(z, kValue, 32.0f * (std::nextafter(kValue, 100.0f) - kValue))
        << "node " << (k - off) / 4;
  }
  if (c.grdrot == 0.0f)
    EXPECT_EQ(valued, c.nc * c.nr);  // without rotation no node is left empty
  else
    EXPECT_GT(valued, 0);

  for (const std::string& e : box.entries()) EXPECT_NE(e.rfind("~minc", 0), 0u) << e;
}

// Block widths: a grid of NC columns is bordered to NC + 4; the one section
// of a multi-tier layout is NC + 4 wide from 6 columns on (stride NC - 6: 0
// at 6 columns, 1 at 7, 2 at 8) and NC + 5 below (stride NC - 5, where every
// point belongs to that section). Likewise rows.
INSTANTIATE_TEST_SUITE_P(
    BothEngines, ThinLayout,
    ::testing::Values(ThinCase{"K5x22_stride0_one_datum", &kKelvaneEngine, 5, 22, 0.0f,
                               Data::kOneDatum, 2.0f, 10.0f, 2, 1, 10, 1},
                      ThinCase{"K4x30_stride_minus1_one_datum", &kKelvaneEngine, 4, 30, 0.0f,
                               Data::kOneDatum, 1.0f, 12.0f, 2, 1, 9, 1},
                      ThinCase{"K6x30_stride0_constant", &kKelvaneEngine, 6, 30, 0.0f,
                               Data::kConstant, 0, 0, 2, 1, 10, 1},
                      ThinCase{"K7x25_stride1_one_datum", &kKelvaneEngine, 7, 25, 0.0f,
                               Data::kOneDatum, 2.0f, 10.0f, 2, 1, 11, 1},
                      ThinCase{"K8x60_stride2_constant", &kKelvaneEngine, 8, 60, 0.0f,
                               Data::kConstant, 0, 0, 3, 1, 12, 1},
                      ThinCase{"K8x300_stride2_many_tiers", &kKelvaneEngine, 8, 300, 0.0f,
                               Data::kConstant, 0, 0, 15, 1, 12, 1},
                      ThinCase{"K22x5_row_stride0_one_datum", &kKelvaneEngine, 22, 5, 0.0f,
                               Data::kOneDatum, 10.0f, 2.0f, 1, 2, 18, 1},
                      ThinCase{"K40x7_row_stride1_constant", &kKelvaneEngine, 40, 7, 0.0f,
                               Data::kConstant, 0, 0, 1, 2, 27, 1},
                      ThinCase{"K5x22_reversed_rows", &kKelvaneEngine, 5, 22, 0.0f, Data::kOneDatum,
                               3.0f, 17.0f, 2, 1, 10, 0},
                      ThinCase{"K_rotated_thin_lattice", &kKelvaneEngine, 40, 40, 30.0f,
                               Data::kRotatedLine, 20.0f, 20.0f, 3, 1, 10, 1},
                      ThinCase{"T5x40_stride0_one_datum", &kTorrinEngine, 5, 40, 0.0f,
                               Data::kOneDatum, 2.0f, 10.0f, 2, 1, 10, 0},
                      ThinCase{"T7x40_stride1_one_datum", &kTorrinEngine, 7, 40, 0.0f,
                               Data::kOneDatum, 2.0f, 10.0f, 2, 1, 11, 0},
                      ThinCase{"T8x90_stride2_constant", &kTorrinEngine, 8, 90, 0.0f,
                               Data::kConstant, 0, 0, 4, 1, 12, 0},
                      ThinCase{"T60x6_row_stride0_headerless", &kTorrinEngine, 60, 6, 0.0f,
                               Data::kConstant, 0, 0, 1, 3, 28, 1},
                      ThinCase{"T_rotated_thin_lattice", &kTorrinEngine, 40, 40, -25.0f,
                               Data::kRotatedLine, 20.0f, 20.0f, 2, 1, 10, 0}),
    [](const ::testing::TestParamInfo<ThinCase>& i) { return std::string(i.param.name); });

// Deliberate: for a grid of one to four columns (or rows) the tiling can
// choose several blocks along that axis at a stride below one node, blocks
// that do not advance over the grid; such a layout is refused as no layout.
TEST(ThinLayoutRefused, SeveralBlocksAlongAnAxisNarrowerThanTheOverlap) {
  struct Shape {
    int32_t nc, nr;
  };
  for (const Shape sh : {Shape{1, 40}, Shape{40, 1}}) {
    SCOPED_TRACE(std::to_string(sh.nc) + " x " + std::to_string(sh.nr));
    suite_test::TempDir box{"minc", suite_test::kEnter};
    write_floats("thin.dat", {0.3f, 0.6f, kValue, 0.4f, 0.2f, kValue});
    MincArgs a;
    a.delxi = a.delyi = 1.0f;
    a.nci = sh.nc;
    a.nri = sh.nr;
    a.dvali = kDval;
    EXPECT_EQ(run_minc(kKelvaneEngine, a), -1001);
    const std::string log = read_file("minc.log");
    EXPECT_GT(log_int(log, " number tiers ") * log_int(log, " sections/tier "), 1) << log;
    EXPECT_EQ(log.find(" tier  sect"), std::string::npos) << "no block is solved";
    for (const std::string& e : box.entries()) {
      EXPECT_NE(e.rfind("~minc", 0), 0u) << e;
      EXPECT_NE(e, "thin.grd");
    }
  }
}

// Scattered values on an nc x nr grid of cell size 1 (some of them rough,
// so that sweeps grow and the diverging-sweep count matters).
std::vector<float> rough_data(int32_t nc, int32_t nr, int32_t n) {
  std::vector<float> d;
  for (int32_t k = 0; k < n; ++k) {
    d.push_back(static_cast<float>((k * 7) % nc) + 0.37f);
    d.push_back(static_cast<float>((k * 13) % nr) + 0.71f);
    d.push_back(static_cast<float>((k * k) % 11));
  }
  return d;
}

struct Outputs {
  std::vector<unsigned char> grid;
  std::string log;
  bool operator==(const Outputs&) const = default;
};
void PrintTo(const Outputs& o, std::ostream* os) {
  *os << o.grid.size() << "-byte grid, " << o.log.size() << "-byte log";
}

Outputs run_ordinary(const EngineVariant& v, int32_t nc, int32_t nr) {
  write_floats("thin.dat", rough_data(nc, nr, 40));
  MincArgs a;
  a.delxi = a.delyi = 1.0f;
  a.nci = nc;
  a.nri = nr;
  a.dvali = kDval;
  EXPECT_EQ(run_minc(v, a), 0);
  return {read_bytes("thin.grd"), read_file("minc.log")};
}

class ThinInSequence : public ::testing::TestWithParam<const EngineVariant*> {};

// The solver's count of diverging sweeps outlives a call, so a thin call
// between two ordinary ones must run its solves for the third call to come
// out right: the third call's bytes are those it gives after the thin call's
// count, and differ from those it would give had the thin call been skipped.
TEST_P(ThinInSequence, ThinCallCountsItsDivergingSweeps) {
  const EngineVariant& v = *GetParam();
  int32_t& iconv = context_of(v).persist.ICONV;
  suite_test::TempDir box{"minc", suite_test::kEnter};
  iconv = 0;
  (void)run_ordinary(v, 25, 15);
  const int32_t after_first = iconv;

  write_floats("thin.dat", rough_data(5, 22, 12));
  MincArgs t;
  t.delxi = t.delyi = 1.0f;
  t.nci = 5;
  t.nri = 22;
  t.dvali = kDval;
  ASSERT_EQ(run_minc(v, t), 0);
  const int32_t after_thin = iconv;
  ASSERT_NE(after_thin, after_first) << "the thin call must change the count for this test";

  const Outputs third = run_ordinary(v, 30, 20);
  iconv = after_thin;
  EXPECT_EQ(run_ordinary(v, 30, 20), third);
  iconv = after_first;
  EXPECT_NE(run_ordinary(v, 30, 20), third) << "the third call does not depend on the count";
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ThinInSequence,
                         ::testing::Values(&kKelvaneEngine, &kTorrinEngine),
                         [](const ::testing::TestParamInfo<const EngineVariant*>& i) {
                           return std::string(i.param->name);
                         });

}  // namespace
}  // namespace minc
