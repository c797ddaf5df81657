// Pictures read back with libpng: their size, transparency exactly at the
// null nodes, colours that follow the values and the colour bar, and the
// top of the picture at the highest row whatever the row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "gridtool/colormap.h"
#include "gridtool/grid_file.h"
#include "gridtool_support.h"
#include "program_grids.h"

namespace gridtool_test {
namespace {

// Node index of a pixel along one axis: the node whose cell holds the
// pixel's centre, with `pixels` pixels for `nodes` nodes.
int64_t node_at(int64_t px, int64_t pixels, int64_t nodes) {
  return ((2 * px + 1) * nodes) / (2 * pixels);
}

struct Layout {
  int left, top, width, height;
  int bar_left, bar_top, bar_width, bar_height;
  double lo, hi;
  bool log;
  std::string cmap;
};

Layout layout_of(const PngFile& png) {
  const auto p = numbers(png.text.at("gridtool plot"));
  const auto b = numbers(png.text.at("gridtool colour bar"));
  const std::string bar = png.text.at("gridtool colour bar");
  EXPECT_EQ(p.size(), 4u);
  EXPECT_GE(b.size(), 6u);
  Layout l{};
  l.left = static_cast<int>(p[0]);
  l.top = static_cast<int>(p[1]);
  l.width = static_cast<int>(p[2]);
  l.height = static_cast<int>(p[3]);
  l.bar_left = static_cast<int>(b[0]);
  l.bar_top = static_cast<int>(b[1]);
  l.bar_width = static_cast<int>(b[2]);
  l.bar_height = static_cast<int>(b[3]);
  l.lo = b[4];
  l.hi = b[5];
  l.log = bar.find(" log ") != std::string::npos;
  l.cmap = bar.substr(bar.find_last_of(' ') + 1);
  return l;
}

gridtool::Rgb rgb(const uint8_t* p) { return {p[0], p[1], p[2]}; }

// Every check that holds for any grid's picture.
void check_picture(const std::string& grid_path, const PngFile& png, int width) {
  gridtool::GridFile grid(grid_path);
  const auto& g = grid.geometry();
  const Layout l = layout_of(png);
  const auto cmap = gridtool::colormap_by_name(l.cmap);
  ASSERT_TRUE(cmap) << l.cmap;

  EXPECT_EQ(png.width, width);
  ASSERT_GT(l.width, 0);
  ASSERT_GT(l.height, 0);
  ASSERT_LE(l.left + l.width, png.width);
  ASSERT_LE(l.top + l.height, png.height);
  ASSERT_LE(l.bar_top + l.bar_height, png.height);
  EXPECT_EQ(png.text.at("Title"), fs::path(grid_path).filename().string());

  // Inside the plot: transparent exactly where the node is null; elsewhere
  // opaque, in the colour of the value's place on the colour bar.
  std::vector<float> row(static_cast<size_t>(g.nc));
  int64_t transparent = 0, wrong = 0;
  for (int py = 0; py < l.height; ++py) {
    const auto j = static_cast<int32_t>(g.nr - 1 - node_at(py, l.height, g.nr));
    grid.read_row(j, row);
    for (int px = 0; px < l.width; ++px) {
      const float v = row[static_cast<size_t>(node_at(px, l.width, g.nc))];
      const uint8_t* p = png.px(l.left + px, l.top + py);
      if (gridtool::is_null(v)) {
        transparent += p[3] == 0 ? 1 : 0;
        wrong += p[3] == 0 ? 0 : 1;
        continue;
      }
      const double vd = static_cast<double>(v);
      double t = (vd - l.lo) / (l.hi - l.lo);
      if (l.log) t = vd > 0.0 ? std::log10(vd / l.lo) / std::log10(l.hi / l.lo) : 0.0;
      const int want = std::clamp(static_cast<int>(std::floor(t * 256)), 0, 255);
      const int got = cmap->index_of(rgb(p));
      // The colour must be the table's entry for the value (one entry of
      // slack for the rounding of t at an entry's edge).
      if (p[3] != 255 || got < 0 || std::abs(got - want) > 1) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);

  // The colour bar runs through the whole table from bottom to top.
  const int bx = l.bar_left + l.bar_width / 2;
  int last = -1;
  for (int y = l.bar_top + l.bar_height - 1; y >= l.bar_top; --y) {
    const uint8_t* p = png.px(bx, y);
    const int idx = cmap->index_of(rgb(p));
    ASSERT_GE(idx, 0) << "bar row " << y;
    EXPECT_GE(idx, last) << "bar row " << y;
    last = idx;
  }
  EXPECT_LE(cmap->index_of(rgb(png.px(bx, l.bar_top + l.bar_height - 1))), 2);
  EXPECT_GE(last, 253);
  (void)transparent;
}

int64_t count_nulls(const std::string& path) {
  gridtool::GridFile grid(path);
  return gridtool::scan_grid(grid).nulls;
}

struct Source {
  const char* name;
  std::function<std::string(const suite_test::TempDir&)> make;
  int32_t row_order;
};

// Test names, not bytes, in listings.
void PrintTo(const Source& c, std::ostream* os) { *os << c.name; }

class ProgramGridPicture : public ::testing::TestWithParam<Source> {};

TEST_P(ProgramGridPicture, TransparentAtNullsColouredByValue) {
  suite_test::TempDir dir{"gridtool"};
  const std::string grid = GetParam().make(dir);
  {
    gridtool::GridFile f(grid);
    ASSERT_EQ(f.geometry().row_order, GetParam().row_order);
  }
  ASSERT_GT(count_nulls(grid), 0) << "the source should have null nodes";
  const suite_test::RunResult r = gridtool(dir.path(), {"png", grid});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string png = grid.substr(0, grid.size() - 4) + ".png";
  check_picture(grid, read_png(png), 800);

  // Other widths and a log scale keep every property.
  const suite_test::RunResult r2 =
      gridtool(dir.path(), {"png", "--width", "523", grid, "--log", "-o", "w.png"});
  ASSERT_EQ(r2.status, 0) << r2.err;
  check_picture(grid, read_png(dir.file("w.png")), 523);
}

INSTANTIATE_TEST_SUITE_P(Sources, ProgramGridPicture,
                         ::testing::Values(Source{"kelvane_section", kelvane_section, 1},
                                           Source{"torrin_section", torrin_section, -2},
                                           Source{"engine_search_radius", engine_grid, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramGridPicture, EngineGridIsMostlyBlankedBySearchRadius) {
  suite_test::TempDir dir{"gridtool"};
  const std::string grid = engine_grid(dir);
  EXPECT_GT(count_nulls(grid), 80 * 50 / 3);
}

// A grid whose value is its row index, with one null at the top left node.
TestGrid row_ramp() {
  TestGrid g;
  g.nc = 7;
  g.nr = 5;
  g.xo = 100.0f;
  g.yo = -40.0f;
  g.dx = 10.0f;
  g.dy = 10.0f;
  for (int32_t j = 0; j < g.nr; ++j) {
    for (int32_t i = 0; i < g.nc; ++i) g.v.push_back(static_cast<float>(j));
  }
  g.v[static_cast<size_t>((g.nr - 1) * g.nc)] = suite::kNull;
  return g;
}

TEST(PictureOrientation, HighestRowOnTopForBothRowOrders) {
  suite_test::TempDir dir{"gridtool"};
  const TestGrid g = row_ramp();
  std::vector<PngFile> pics;
  for (int32_t order : {1, -2}) {
    const std::string name = dir.file(order == 1 ? "a/ramp.grd" : "b/ramp.grd");
    fs::create_directories(fs::path(name).parent_path());
    write_geoout(name, g, order);
    ASSERT_EQ(gridtool::GridFile(name).geometry().row_order, order);
    const suite_test::RunResult r = gridtool(dir.path(), {"png", name});
    ASSERT_EQ(r.status, 0) << r.err;
    pics.push_back(read_png(name.substr(0, name.size() - 4) + ".png"));
    check_picture(name, pics.back(), 800);
  }
  // The same cells from either file (the line under the title names the
  // row order).
  const PngFile& png = pics[0];
  const Layout l = layout_of(png);
  for (int y = l.top; y < l.top + l.height; ++y) {
    ASSERT_EQ(std::memcmp(png.px(0, y), pics[1].px(0, y), static_cast<size_t>(png.width) * 4), 0)
        << "picture row " << y;
  }
  const auto cmap = gridtool::colormap_by_name(l.cmap);
  EXPECT_EQ(l.cmap, "viridis");
  // Top left: the null node; top right: the highest value; bottom: lowest.
  EXPECT_EQ(png.px(l.left, l.top)[3], 0);
  EXPECT_EQ(cmap->index_of(rgb(png.px(l.left + l.width - 1, l.top))), 255);
  EXPECT_EQ(cmap->index_of(rgb(png.px(l.left, l.top + l.height - 1))), 0);
  // Square cells at the same scale both ways.
  EXPECT_EQ(l.width % g.nc, 0);
  EXPECT_EQ(l.width / g.nc, l.height / g.nr);
}

TEST(PictureScale, SignedDataGetTheDivergingMapAroundZero) {
  suite_test::TempDir dir{"gridtool"};
  TestGrid g = row_ramp();
  for (float& v : g.v) {
    if (!gridtool::is_null(v)) v = v - 1.0f;  // -1 .. 3
  }
  write_geoout(dir.file("s.grd"), g, 1);
  struct Case {
    std::vector<std::string> args;
    std::string cmap;
    double lo, hi;
  };
  const Case cases[] = {
      {{}, "rdbu", -3.0, 3.0},
      {{"--cmap", "viridis"}, "viridis", -1.0, 3.0},
      {{"--range", "-2", "10"}, "rdbu", -2.0, 10.0},
      {{"--range", "0", "5"}, "viridis", 0.0, 5.0},
      {{"--cmap", "gray", "--log"}, "gray", 1.0, 3.0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"png", "s.grd", "-o", "s.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const suite_test::RunResult r = gridtool(dir.path(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    const PngFile png = read_png(dir.file("s.png"));
    const Layout l = layout_of(png);
    EXPECT_EQ(l.cmap, c.cmap) << args.back();
    EXPECT_EQ(l.lo, c.lo) << args.back();
    EXPECT_EQ(l.hi, c.hi) << args.back();
    if (c.cmap != "gray") check_picture(dir.file("s.grd"), png, 800);
  }
}

TEST(PictureScale, LogWithoutPositiveValuesIsRefused) {
  suite_test::TempDir dir{"gridtool"};
  TestGrid g = row_ramp();
  for (float& v : g.v) {
    if (!gridtool::is_null(v)) v = -v;
  }
  write_geoout(dir.file("neg.grd"), g, 1);
  const suite_test::RunResult r = gridtool(dir.path(), {"png", "neg.grd", "--log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gridtool: neg.grd: --log needs positive values, and the grid has none\n");
  EXPECT_FALSE(fs::exists(dir.file("neg.png")));
}

TEST(PictureScale, AllNullGridIsTransparentWithAnUnlabelledBar) {
  suite_test::TempDir dir{"gridtool"};
  TestGrid g = row_ramp();
  std::fill(g.v.begin(), g.v.end(), suite::kNull);
  write_geoout(dir.file("none.grd"), g, -2);
  const suite_test::RunResult r = gridtool(dir.path(), {"png", "none.grd"});
  ASSERT_EQ(r.status, 0) << r.err;
  const PngFile png = read_png(dir.file("none.png"));
  check_picture(dir.file("none.grd"), png, 800);
}

}  // namespace
}  // namespace gridtool_test

namespace gridtool_test {
namespace {

// Rows longer than one read: the picture and the check for bad values see
// every part of them.
TEST(LongRows, ReadInChunks) {
  suite_test::TempDir dir{"gridtool"};
  const int32_t nc = gridtool::kChunk + 3000;
  std::vector<float> v(static_cast<size_t>(nc) * 2);
  for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k % static_cast<size_t>(nc));
  for (size_t k = static_cast<size_t>(nc) - 40000; k < static_cast<size_t>(nc); ++k) {
    v[k] = suite::kNull;  // the end of the lower row, in the second chunk
  }
  write_file(dir.file("long.grd"), raw_grid(nc, 2, 1, v));
  const suite_test::RunResult r = gridtool(dir.path(), {"png", "long.grd"});
  ASSERT_EQ(r.status, 0) << r.err;
  check_picture(dir.file("long.grd"), read_png(dir.file("long.png")), 800);

  v[static_cast<size_t>(nc) + gridtool::kChunk + 10] = std::nanf("");
  write_file(dir.file("long.grd"), raw_grid(nc, 2, 1, v));
  const suite_test::RunResult bad = gridtool(dir.path(), {"info", "long.grd"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "gridtool: long.grd: node (" + std::to_string(gridtool::kChunk + 11) +
                         ", 2) holds NaN; a grid holds numbers and nulls (-1.0E32)\n");
}

}  // namespace
}  // namespace gridtool_test
