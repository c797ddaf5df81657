// build/lib/libminc_torrin.so seen from outside: MINC with 19 words (one
// cell size), torrin's name rules, its grid file with header and reversed
// rows; GEOROT exported beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>

// The library is loaded at run time: the header gives the function type.
#define MINC_NO_PROTOTYPES
#include <minc_torrin.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/grid_file.h"
#include "tests/support/name_buffer.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using MincFn = minc_torrin_fn*;

class TorrinLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = ::dlopen(TORRIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << ::dlerror();
    minc_ = reinterpret_cast<MincFn>(::dlsym(lib_, "MINC"));
    ASSERT_NE(minc_, nullptr);
  }
  void TearDown() override {
    if (lib_ != nullptr) ::dlclose(lib_);
  }

  // Data on every second node of a 12 x 10 grid at origin (100, 200) with
  // spacing 5: value = column + 10 * row (1-based nodes).
  static void write_points(const std::string& name) {
    std::ofstream f(name, std::ios::binary);
    for (int32_t j = 1; j <= 10; j += 2)
      for (int32_t i = 1; i <= 12; i += 2) {
        const float rec[3] = {100.0f + 5.0f * static_cast<float>(i - 1),
                              200.0f + 5.0f * static_cast<float>(j - 1),
                              static_cast<float>(i + 10 * j)};
        for (float v : rec) {
          const uint32_t w = std::bit_cast<uint32_t>(v);
          const char b[4] = {static_cast<char>(w), static_cast<char>(w >> 8),
                             static_cast<char>(w >> 16), static_cast<char>(w >> 24)};
          f.write(b, 4);
        }
      }
  }

  int32_t call(const std::string& outfil, const std::string& datfil, int32_t nohead = 0) {
    const float xo = 100.0f, yo = 200.0f, del = 5.0f, radius = 0.0f, dval = -99999.0f, rot = 0.0f;
    const int32_t nc = 12, nr = 10, izchan = 1, maxchn = 1, iglog = 0;
    float datmin = 0.0f, datmax = 0.0f;
    int32_t ierr = 12345;
    minc_(outfil.data(), static_cast<int32_t>(outfil.size()), &xo, &yo, &del, &nc, &nr, &radius,
          datfil.data(), static_cast<int32_t>(datfil.size()), &izchan, &dval, &maxchn, &iglog,
          &nohead, &datmin, &datmax, &rot, &ierr);
    return ierr;
  }

  void* lib_ = nullptr;
  MincFn minc_ = nullptr;
  suite_test::TempDir dir_{"torrin_lib", suite_test::kEnter};
};

TEST_F(TorrinLibrary, ExportsMincAndGeorot) { EXPECT_NE(::dlsym(lib_, "GEOROT"), nullptr); }

TEST_F(TorrinLibrary, MincWithOneCellSizeWritesHeaderAndReversedRows) {
  write_points("pts.dat");
  ASSERT_EQ(
      call(suite_test::name_buffer("lib.grd", true), suite_test::name_buffer("pts.dat", true)), 0);
  const suite_test::GridFile g = suite_test::read_grid_file("lib.grd");
  ASSERT_EQ(g.stored.size(), 12u * 10u);
  EXPECT_EQ(g.nc, 12);
  EXPECT_EQ(g.nr, 10);
  EXPECT_EQ(g.row_order, -2);
  EXPECT_EQ(g.delx, 5.0);
  EXPECT_EQ(g.dely, 5.0);
  EXPECT_EQ(g.xo, 100.0);
  EXPECT_EQ(g.yo, 200.0);
  // A datum on a node fixes it; node row j is stored at row position 11 - j.
  for (int32_t j = 1; j <= 10; j += 2)
    for (int32_t i = 1; i <= 12; i += 2)
      EXPECT_NEAR(g.at(i, j), static_cast<float>(i + 10 * j), 1.0e-3f) << i << "," << j;
  for (const std::string& e : dir_.entries()) EXPECT_NE(e.rfind("~minc", 0), 0u) << e;
}

TEST_F(TorrinLibrary, NamesMustEndWithANul) {
  write_points("pts.dat");
  // A data name without NUL is refused.
  EXPECT_EQ(
      call(suite_test::name_buffer("lib.grd", true), suite_test::name_buffer("pts.dat", false)),
      MINC_BAD_DATA_NAME);
  EXPECT_FALSE(fs::exists("lib.grd"));
  // An output name without NUL becomes "outfile.grd".
  EXPECT_EQ(
      call(suite_test::name_buffer("lib.grd", false), suite_test::name_buffer("pts.dat", true)), 0);
  EXPECT_FALSE(fs::exists("lib.grd"));
  EXPECT_TRUE(fs::exists("outfile.grd"));
}

TEST_F(TorrinLibrary, NoheadOtherThanZeroWritesRowsOnly) {
  write_points("pts.dat");
  ASSERT_EQ(
      call(suite_test::name_buffer("rows.grd", true), suite_test::name_buffer("pts.dat", true), 1),
      0);
  const std::string g = suite_test::read_file("rows.grd");
  ASSERT_EQ(g.size(), 4u * 12u * 10u);
  // Still reversed: the first stored row is node row 10 (no data there),
  // the second node row 9, whose first node holds the datum 1 + 90.
  EXPECT_NEAR(suite_test::word_at<float>(g, 4 * 12), 91.0f, 1.0e-3f);
}

}  // namespace
