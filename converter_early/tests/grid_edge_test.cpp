// Where a section grid starts against its data: the first column (and, for a
// z section, the first row) sits on the edge of the mesh range, so the first
// data centres lie half a cell inside it. A point exactly half-way goes to the
// upper node, which leaves that column without data nodes, and the clip to
// the data outline then blanks it. The far edges keep their data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "converter_early/tests/torrin_support.h"
#include "tests/support/grid_file.h"
#include "tests/support/program_runner.h"

namespace {

namespace fs = std::filesystem;

using suite::kNull;

struct EdgeCase {
  const char* name;
  std::vector<std::string> args;
  const char* grid;
  double xo, yo;        // the low ends of torrin's range on the two axes
  bool first_row_null;  // the row at yo (stored last: rows are reversed)
};

class TorrinGridEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TorrinGridEdge, FirstColumnOnTheRangeEdgeHalfACellBeforeTheData) {
  const EdgeCase& c = GetParam();
  suite_test::TempDir dir("torrin", suite_test::kEnter);
  for (const char* f : {"mesh.msh", "model_sus.den"})
    fs::copy_file(fs::path(SUITE_SOURCE_DIR) / "examples" / f, f);
  const suite_test::RunResult r =
      suite_test::run_program(suite_test::program_path("torrin"), c.args, "", dir.path());
  ASSERT_TRUE(r.exited && r.status == 0) << r.err;

  const suite_test::GridFile grid = suite_test::read_grid_file(c.grid);
  const int32_t nc = grid.nc, nr = grid.nr;
  const double del = grid.delx;
  EXPECT_EQ(grid.xo, c.xo);
  EXPECT_EQ(grid.yo, c.yo);

  // The data of the section: the nearest centres lie half a cell beyond
  // the origin on both axes.
  const std::vector<float> d = suite_test::read_floats(suite_test::read_file("grddat.dat"));
  ASSERT_GE(d.size(), 30u);
  float umin = d[0], vmin = d[1];
  for (size_t p = 0; p + 2 < d.size(); p += 3) {
    umin = std::min(umin, d[p]);
    vmin = std::min(vmin, d[p + 1]);
  }
  EXPECT_EQ(static_cast<double>(umin), c.xo + del / 2.0);
  if (c.first_row_null) {
    EXPECT_EQ(static_cast<double>(vmin), c.yo + del / 2.0);
  }

  ASSERT_EQ(grid.stored.size(), static_cast<size_t>(nc) * static_cast<size_t>(nr));
  auto at = [&](int32_t col, int32_t pos) { return grid.stored_at(col, pos); };
  for (int32_t col = 1; col <= nc; ++col) {
    bool any = false;
    for (int32_t pos = 1; pos <= nr; ++pos) any = any || at(col, pos) != kNull;
    EXPECT_EQ(any, col != 1) << "column " << col;
  }
  for (int32_t pos = 1; pos <= nr; ++pos) {
    bool any = false;
    for (int32_t col = 1; col <= nc; ++col) any = any || at(col, pos) != kNull;
    EXPECT_EQ(any, !(c.first_row_null && pos == nr)) << "row position " << pos;
  }
}

// The example mesh: torrin's range x 4375..4700, y 7375..7600, z 125..350,
// core cells of 25. An x or y section's lowest layer centre lies below the
// range bottom and its top centre half-way below the top row, so all rows
// hold data there.
INSTANTIATE_TEST_SUITE_P(
    Example, TorrinGridEdge,
    ::testing::Values(EdgeCase{"x",
                               {"mesh.msh", "model_sus.den", "x", "4500", "4500", "10", "25", "sx"},
                               "sx_4500.grd",
                               7375.0,
                               125.0,
                               false},
                      EdgeCase{"y",
                               {"mesh.msh", "model_sus.den", "y", "7450", "7450", "10", "25", "sy"},
                               "sy_7450.grd",
                               4375.0,
                               125.0,
                               false},
                      EdgeCase{"z",
                               {"mesh.msh", "model_sus.den", "z", "250", "250", "10", "25", "sz"},
                               "sz_250.grd",
                               4375.0,
                               7375.0,
                               true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
