// Mesh and model files: skip counts, both ways of loading, boundaries,
// centres, ranges, the model file order and its nulls.
#include "common/mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/console_capture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::CapturedConsole;
using suite_test::write_file;

// Skip counts follow first as max(first - 1, 1): a first of 4 gives 3, while a first of 1 or 2
// gives 1.
struct SkipCase {
  const char* name;
  std::vector<float> widths;
  int32_t first;  // first index with w(i) <= w(i+1), or the bound
  int32_t skip;   // the converter's skip count
};

class SkipFromWest : public testing::TestWithParam<SkipCase> {};

// first_non_decreasing walks from the west edge and stops at the first width not larger than the
// next; with no such width, it returns the column count.
TEST_P(SkipFromWest, CountsLeadingWiderColumns) {
  const SkipCase& c = GetParam();
  EXPECT_EQ(suite::first_non_decreasing(c.widths), c.first);
  EXPECT_EQ(suite::skip_count(c.widths), c.skip);
}

// Traced: in 40 20 10 5 5 the first width not larger than the next is the 5 at index 4, so three
// outer columns are skipped.
INSTANTIATE_TEST_SUITE_P(
    Widths, SkipFromWest,
    testing::Values(SkipCase{"widening_outer_columns", {40, 20, 10, 5, 5, 5, 10, 20, 40}, 4, 3},
                    SkipCase{"uniform", {5, 5, 5, 5}, 1, 1},
                    SkipCase{"one_wider_outer_column", {40, 5, 5, 40}, 2, 1},
                    SkipCase{"first_narrower", {5, 10, 10, 5}, 1, 1},
                    SkipCase{"two_columns", {40, 20}, 2, 1},
                    // Deliberate bound: decreasing to the last column stops at it.
                    SkipCase{"decreasing_to_the_end", {50, 40, 30, 20, 10}, 5, 4}),
    [](const testing::TestParamInfo<SkipCase>& p) { return std::string(p.param.name); });

class SkipFromBottom : public testing::TestWithParam<SkipCase> {};

// The scan from the bottom leaves out the last layer and walks upward over the rest; first is
// counted from that end, and with no stop it is the number of layers compared.
TEST_P(SkipFromBottom, CountsThickeningBottomLayers) {
  const SkipCase& c = GetParam();
  EXPECT_EQ(suite::first_non_increasing_from_bottom(c.widths), c.first);
  EXPECT_EQ(suite::skip_count_bottom(c.widths), c.skip);
}

// Traced: for 5 5 5 5 10 20 40 the layers compared are 20, 10, 5, 5 going upward, and the first
// not thicker than the next is the third, so two are skipped.
INSTANTIATE_TEST_SUITE_P(
    Thicknesses, SkipFromBottom,
    testing::Values(SkipCase{"three_thickening_layers", {5, 5, 5, 5, 10, 20, 40}, 3, 2},
                    SkipCase{"one_thick_bottom_layer", {5, 5, 5, 40}, 1, 1},
                    SkipCase{"uniform", {5, 5, 5}, 1, 1},
                    // the last layer is never compared
                    SkipCase{"only_last_differs", {5, 5, 5, 5, 1}, 1, 1},
                    // Deliberate bound: thickening up to the first layer stops there.
                    SkipCase{"increasing_from_the_top", {1, 2, 3, 4, 5}, 4, 3},
                    SkipCase{"three_layers", {1, 2, 3}, 2, 1}),
    [](const testing::TestParamInfo<SkipCase>& p) { return std::string(p.param.name); });

// A mesh of 6 columns (two widening on each side), 4 uniform rows and 5
// layers with two thickening at the bottom.
constexpr const char* kMesh =
    "6 4 5   counts\r\n"
    "1000.0 2000.0 300.0\r\n"
    "100.0 50.0\r\n"
    "2*25.0, 50.0 100.0\r\n"
    "4*10.0\r\n"
    "3*20.0\r\n"
    "40.0 80.0\r\n";

// The kMesh numbers traced: x boundaries are running sums from 1000, so XNODE(3) = 1000 + 100 + 50
// = 1150 and XNODE(7) = 1350; z boundaries go down from 300, so ZNODE(6) = 300 - 60 - 40 - 80 =
// 120, and ZMIDPT(5) is halfway between 200 and 120.
TEST(LoadMesh, ConverterWayFillsEveryField) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", kMesh);
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), mesh, model);
  EXPECT_EQ(mesh.MX, 6);
  EXPECT_EQ(mesh.MY, 4);
  EXPECT_EQ(mesh.MZ, 5);
  EXPECT_EQ(mesh.XOR, 1000.0f);
  EXPECT_EQ(mesh.XNODE(1), 1000.0f);
  EXPECT_EQ(mesh.XNODE(3), 1150.0f);
  EXPECT_EQ(mesh.XNODE(7), 1350.0f);
  EXPECT_EQ(mesh.YNODE(5), 2040.0f);
  EXPECT_EQ(mesh.ZNODE(1), 300.0f);
  EXPECT_EQ(mesh.ZNODE(6), 120.0f);
  EXPECT_EQ(mesh.XMIDPT(1), 1050.0f);
  EXPECT_EQ(mesh.YMIDPT(2), 2015.0f);
  EXPECT_EQ(mesh.ZMIDPT(5), 160.0f);
  // The widths 100 50 25 25 50 100 stop growing narrower at column 3, which gives IXSKIP 2; the
  // uniform rows give 1, and the z thicknesses 20 20 20 40 80 give 1.
  EXPECT_EQ(mesh.IXSKIP, 2);
  EXPECT_EQ(mesh.IYSKIP, 1);
  EXPECT_EQ(mesh.IZSKIP, 1);
  // Ranges run between the boundaries left after skipping: x from XNODE(3) = 1150 to XNODE(5) =
  // 1200, and z from ZNODE(1) = 300 down to ZNODE(5) = 200, with only the bottom end cut in z.
  EXPECT_EQ(mesh.x_range().low, 1150.0f);
  EXPECT_EQ(mesh.x_range().high, 1200.0f);
  EXPECT_EQ(mesh.y_range().low, 2010.0f);
  EXPECT_EQ(mesh.y_range().high, 2030.0f);
  EXPECT_EQ(mesh.z_range().low, 200.0f);
  EXPECT_EQ(mesh.z_range().high, 300.0f);
  EXPECT_EQ(mesh.x_core(), 25.0f);
  EXPECT_EQ(mesh.y_core(), 10.0f);
  EXPECT_EQ(mesh.z_core(), 20.0f);
  // The model holds 6 * 4 * 5 = 120 cells, and loading the mesh writes nothing to the console.
  EXPECT_EQ(model.values().size(), 120u);
  EXPECT_TRUE(cc.out.str().empty());
}

TEST(LoadMesh, OnePassGivesTheSameGeometry) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", kMesh);
  CapturedConsole cc;
  suite::Mesh a, b;
  suite::Model ma, mb;
  suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), a, ma);
  // The blanks around the name in this Answer do not change the file opened.
  suite::load_mesh_one_pass(cc.con, suite::Answer("  m.msh  "), b, mb);
  for (int32_t i = 1; i <= 7; ++i) EXPECT_EQ(a.XNODE(i), b.XNODE(i));
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(a.ZNODE(k), b.ZNODE(k));
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(a.ZMIDPT(k), b.ZMIDPT(k));
  EXPECT_EQ(mb.values().size(), 120u);
}

TEST(LoadMesh, BoundariesAreSinglePrecisionRunningSums) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  // 2^24 + 1 is not a float: each sum rounds back to 2^24, so the running
  // sum never moves, while a sum held in double would reach 2^24 + 4.
  write_file("m.msh", "4 2 3\n16777216.0 0.0 0.0\n4*1.0\n2*1.0\n3*1.0\n");
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), mesh, model);
  // 2^24 plus four widths of 1, each sum rounding back, leaves XNODE(5) at 2^24, while z goes down
  // from 0 by three 1s to -3.
  EXPECT_EQ(mesh.XNODE(5), 16777216.0f);
  EXPECT_EQ(mesh.ZNODE(4), -3.0f);
}

// 12*50.0 gives all twelve widths through one repeat; with no column wider than the next, IXSKIP
// is 1 and the x range runs from XNODE(2) to XNODE(12).
TEST(LoadMesh, WidthsWrittenWithRepeatCount) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", "12 2 3\n0 0 0\n12*50.0\n2*1\n3*1\n");
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), mesh, model);
  for (int32_t i = 1; i <= 12; ++i) EXPECT_EQ(mesh.XMESH(i), 50.0f);
  EXPECT_EQ(mesh.IXSKIP, 1);
  EXPECT_EQ(mesh.x_range().low, mesh.XNODE(2));
  EXPECT_EQ(mesh.x_range().high, mesh.XNODE(12));
}

// Meshes the loaders refuse: a stop with a message (exit status 0) or a
// run-time failure naming the file.
struct BadMesh {
  const char* name;
  const char* text;
  bool one_pass;
  const char* stop_message;  // nullptr: a run-time failure
  const char* condition;
};

class RefusedMesh : public testing::TestWithParam<BadMesh> {};

TEST_P(RefusedMesh, StopsCleanly) {
  const BadMesh& c = GetParam();
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("bad.msh", c.text);
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  // run_program runs the load and returns the exit status. A stop message leaves status 0 and only
  // that line plus CRLF on standard error. A run-time failure gives kFailureStatus and a single
  // line naming the condition and the file.
  const int status = suite::run_program(cc.con, [&] {
    if (c.one_pass)
      suite::load_mesh_one_pass(cc.con, suite::Answer("bad.msh"), mesh, model,
                                suite::kConverterMinimum);
    else
      suite::load_mesh_converter(cc.con, suite::Answer("bad.msh"), mesh, model);
  });
  if (c.stop_message != nullptr) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cc.err.str(), std::string(c.stop_message) + "\r\n");
  } else {
    EXPECT_EQ(status, suite::kFailureStatus);
    const std::string err = cc.err.str();
    EXPECT_NE(err.find(c.condition), std::string::npos) << err;
    EXPECT_NE(err.find("bad.msh"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
  }
  EXPECT_TRUE(cc.out.str().empty());
}

// The same short thickness list stops the converter with a message but fails the one-pass load
// with kEndOfFile; 100000 cubed cells is a kNoMemory failure.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedMesh,
    testing::Values(
        BadMesh{"zero_count", "0 4 5\n", false, suite::kMsgMeshCounts, nullptr},
        BadMesh{"negative_count", "3 -4 5\n", true, suite::kMsgMeshCounts, nullptr},
        BadMesh{"one_column", "1 4 5\n0 0 0\n1\n4*1\n5*1\n", false, suite::kMsgMeshTooSmall,
                nullptr},
        BadMesh{"two_layers", "3 3 2\n0 0 0\n3*1\n3*1\n2*1\n", true, suite::kMsgMeshTooSmall,
                nullptr},
        BadMesh{"thicknesses_end_early", "2 2 4\n0 0 0\n2*1\n2*1\n1 1\n", false,
                suite::kMsgMeshShortThicknesses, nullptr},
        BadMesh{"thicknesses_bad_value", "2 2 4\n0 0 0\n2*1\n2*1\n1 1 x 1\n", false,
                suite::kMsgMeshShortThicknesses, nullptr},
        BadMesh{"thicknesses_short_one_pass", "2 2 4\n0 0 0\n2*1\n2*1\n1 1\n", true, nullptr,
                suite::kEndOfFile},
        BadMesh{"item3_ends_early", "3 2 3\n0 0 0\n1 1\n", false, nullptr, suite::kEndOfFile},
        BadMesh{"item4_bad_value", "2 2 3\n0 0 0\n2*1\n1 y\n3*1\n", false, nullptr,
                suite::kBadNumber},
        BadMesh{"count_not_integer", "2.0 2 3\n", false, nullptr, suite::kBadNumber},
        BadMesh{"empty_file", "", true, nullptr, suite::kEndOfFile},
        BadMesh{"too_many_cells", "100000 100000 100000\n", false, nullptr, suite::kNoMemory}),
    [](const testing::TestParamInfo<BadMesh>& p) { return std::string(p.param.name); });

// Without the converter's minimum a 1 x 1 x 1 mesh loads: XNODE(2) = 5 + 10, YNODE(2) = 6 + 20,
// and ZNODE(2) = 7 - 30 as z runs downward.
TEST(LoadMesh, OnePassTakesAnyPositiveCountsWhenAsked) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", "1 1 1\n5 6 7\n10\n20\n30\n");
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_one_pass(cc.con, suite::Answer("m.msh"), mesh, model);
  EXPECT_EQ(mesh.XNODE(2), 15.0f);
  EXPECT_EQ(mesh.YNODE(2), 26.0f);
  EXPECT_EQ(mesh.ZNODE(2), -23.0f);
}

TEST(Centres, AccumulatedCentresOfTheEarlierBuild) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", kMesh);
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_one_pass(cc.con, suite::Answer("m.msh"), mesh, model);
  // The expected centres are halfway between neighbouring boundaries: XMIDPT(2) = (1100 + 1150) /
  // 2 = 1125 and ZMIDPT(1) = (300 + 280) / 2 = 290.
  suite::compute_accumulated_centres(mesh);
  EXPECT_EQ(mesh.XMIDPT(1), 1050.0f);
  EXPECT_EQ(mesh.XMIDPT(2), 1125.0f);
  EXPECT_EQ(mesh.XMIDPT(6), 1300.0f);
  EXPECT_EQ(mesh.ZMIDPT(1), 290.0f);
  EXPECT_EQ(mesh.ZMIDPT(5), 160.0f);
}

// Each test runs in a fresh temporary directory it enters, and SetUp loads a 2 x 2 x 3 mesh of
// width 10, which sizes model for 12 cells before the model file is read.
class ModelFile : public testing::Test {
 protected:
  void SetUp() override {
    write_file("m.msh", "2 2 3\n0 0 0\n2*10\n2*10\n3*10\n");
    suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), mesh, model);
  }
  suite_test::TempDir dir{"mesh", suite_test::kEnter};
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
};

// The k index runs fastest, then i, then j: model(i, j, k) holds value number ((j - 1) * 2 + (i -
// 1)) * 3 + k, so model(2, 1, 3) is the sixth.
TEST_F(ModelFile, FileOrderIsLayerThenColumnThenRow) {
  write_file("model.den", "1 2 3 4 5 6 7 8 9 10 11 12\n");
  suite::load_model_converter(cc.con, suite::Answer("model.den"), model);
  float n = 1.0f;
  for (int32_t j = 1; j <= 2; ++j)
    for (int32_t i = 1; i <= 2; ++i)
      for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(model(i, j, k), n++) << i << j << k;
  EXPECT_EQ(cc.out.str(), "  reading Tessel model\r\n  model read\r\n");
}

// Ten values fill the cells up to model(2, 2, 1); the last two cells in file order keep kNull.
TEST_F(ModelFile, ShortFileLeavesNullsAtTheEndOfTheFileOrder) {
  write_file("model.den", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
  suite::load_model_converter(cc.con, suite::Answer("model.den"), model);
  EXPECT_EQ(model(1, 2, 2), 8.0f);
  EXPECT_EQ(model(2, 2, 1), 10.0f);
  EXPECT_EQ(model(2, 2, 2), suite::kNull);
  EXPECT_EQ(model(2, 2, 3), suite::kNull);
}

// The fifth value fails, so four are stored and every later cell, from model(2, 1, 2) on, holds
// kNull without any failure being raised.
TEST_F(ModelFile, UnreadableValueEndsTheReadQuietly) {
  write_file("model.den", "1 2 3 4 x 6 7 8 9 10 11 12\n");
  suite::load_model_converter(cc.con, suite::Answer("model.den"), model);
  EXPECT_EQ(model(2, 1, 1), 4.0f);
  EXPECT_EQ(model(2, 1, 2), suite::kNull);
  EXPECT_EQ(model(2, 2, 3), suite::kNull);
}

// Values beyond the 12 cells are not stored and raise nothing.
TEST_F(ModelFile, SurplusValuesAreIgnored) {
  write_file("model.den", "12*1.5 99 98\n");
  suite::load_model_converter(cc.con, suite::Answer("model.den"), model);
  for (float v : model.values()) EXPECT_EQ(v, 1.5f);
}

TEST_F(ModelFile, StrictReadFailsOnAShortFile) {
  write_file("model.den", "1 2 3\n");
  // Zeroing first shows that the three values read before the end were stored: model(1, 1, 3)
  // holds 3 after the throw.
  model.fill(0.0f);
  try {
    suite::load_model_strict(suite::Answer("model.den"), model);
    ADD_FAILURE() << "no failure";
  } catch (const suite::RunFailure& f) {
    EXPECT_EQ(f.condition(), suite::kEndOfFile);
    EXPECT_EQ(f.file(), "model.den");
  }
  EXPECT_EQ(model(1, 1, 3), 3.0f);
  EXPECT_TRUE(cc.out.str().empty());
}

// A file that does not exist fails with kFileNotFound, naming the file.
TEST_F(ModelFile, MissingFileIsARunTimeFailure) {
  try {
    suite::load_model_strict(suite::Answer("nothere.den"), model);
    ADD_FAILURE() << "no failure";
  } catch (const suite::RunFailure& f) {
    EXPECT_EQ(f.condition(), suite::kFileNotFound);
    EXPECT_EQ(f.file(), "nothere.den");
  }
}

TEST(MeshSummary, ConverterLines) {
  suite_test::TempDir dir("mesh", suite_test::kEnter);
  write_file("m.msh", kMesh);
  CapturedConsole cc;
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_converter(cc.con, suite::Answer("m.msh"), mesh, model);
  suite::print_mesh_summary(cc.con, mesh);
  // In the summary the z range is printed from its top, 300, to its bottom, 200, and blank lines
  // separate the three groups.
  EXPECT_EQ(cc.out.str(),
            "  limits of mesh\r\n"
            "  x mesh range :    1150.000       1200.000    \r\n"
            "  y mesh range :    2010.000       2030.000    \r\n"
            "  z mesh range :    300.0000       200.0000    \r\n"
            "\r\n"
            "  x cell size :    25.00000    \r\n"
            "  y cell size :    10.00000    \r\n"
            "  z cell size :    20.00000    \r\n"
            "\r\n"
            "  x cell count :            6\r\n"
            "  y cell count :            4\r\n"
            "  z cell count :            5\r\n"
            "\r\n");
}

}  // namespace
