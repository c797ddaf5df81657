// The section driver with a stand-in for MINC: set-up lines and data
// limits, the data points of x, y and z sections in "grddat.dat" and
// "grddat.xyz", the MINC arguments, the position loop, nearest-neighbour
// sections, and the notes on replaced grids and failed sections.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/section_geometry.h"
#include "converter/tests/section_driver_support.h"
#include "gridout/geoout.h"
#include "tests/support/files.h"
#include "tests/support/grid_file.h"

namespace kelvane {
namespace {

using section_test::cell_value;
using section_test::DriverRun;
using section_test::free_line;

// Expected standard output of the driver up to the data limits: two blank lines, the reading and
// limit lines, and the minimum and maximum formatted by the same free-format writer the driver
// uses.
std::string setup_lines(float dmin, float dmax) {
  return "\r\n\r\n" + free_line({" reading Tessel model"}) + free_line({" model read"}) + "\r\n" +
         free_line({" determining data limits"}) + "\r\n" + free_line({" data min : ", dmin}) +
         free_line({" data max : ", dmax});
}

TEST(SectionDriverSetUp, LinesLimitsAndRadius) {
  DriverRun r;
  r.run(1160, 1160, 50);
  EXPECT_EQ(r.out(), setup_lines(111, 655) + free_line({" generating grid for ", 1160.0f}));
  EXPECT_EQ(r.st.data_min, 111.0f);
  EXPECT_EQ(r.st.data_max, 655.0f);
  // 5 x the largest of the core row width 40, the top layer 20 and the core column width 50.
  EXPECT_EQ(r.st.RADIUS, 250.0f);
  // For gridding through MINC, both cell sizes equal GCELL, which DriverRun sets to 20.
  EXPECT_EQ(r.st.cell_col, 20.0f);
  EXPECT_EQ(r.st.cell_row, 20.0f);
  EXPECT_TRUE(r.err().empty());
}

// One MINC section case: its order, position, expected grid name and the geometry handed to MINC.
struct SectionCase {
  const char* name;
  const char* order;
  float pos;
  const char* grid;
  SectionGrid geometry;
  // The cell of the section and the ranges of the outer and inner loops.
  int32_t fixed, outer_lo, outer_hi, inner_lo, inner_hi;
};

// The points the section should hold, in the order of its loops.
std::vector<float> expected_points(const SectionCase& c, const suite::Mesh& m) {
  // Collects triples of horizontal midpoint, vertical midpoint and cell value, outer loop first.
  // For an x section these are rows j and then layers k, with the column held fixed.
  std::vector<float> p;
  for (int32_t a = c.outer_lo; a <= c.outer_hi; ++a) {
    for (int32_t b = c.inner_lo; b <= c.inner_hi; ++b) {
      // OR with 0x20 lower-cases a letter, so "X" and "Y" match. Every other order, such as "z" or
      // "q", is treated as a z section.
      switch (c.order[0] | 0x20) {  // lower case
        case 'x':
          p.insert(p.end(), {m.YMIDPT(a), m.ZMIDPT(b), cell_value(c.fixed, a, b)});
          break;
        case 'y':
          p.insert(p.end(), {m.XMIDPT(a), m.ZMIDPT(b), cell_value(a, c.fixed, b)});
          break;
        default:
          p.insert(p.end(), {m.XMIDPT(a), m.YMIDPT(b), cell_value(a, b, c.fixed)});
          break;
      }
    }
  }
  return p;
}

class SectionDriverMinc : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionDriverMinc, DataFilesAndMincArguments) {
  const SectionCase& c = GetParam();
  DriverRun r;
  r.MSHORD.assign(c.order);
  // Equal start and end with increment 20 give exactly one section and one MINC call.
  r.run(c.pos, c.pos, 20);
  ASSERT_EQ(r.calls.size(), 1u);
  const section_test::MincCallRecord& call = r.calls[0];
  // The whole name buffer is compared, including its padding; the name is FILOUT "sect" plus the
  // position, for example "sect_1160.grd".
  EXPECT_EQ(call.outfil, name_buffer(c.grid));
  // 10 characters, a NUL and 69 spaces make an 80-byte buffer.
  EXPECT_EQ(call.datfil, std::string("grddat.dat") + '\0' + std::string(69, ' '));
  const minc::MincArgs& a = call.args;
  EXPECT_EQ(a.xoi, c.geometry.XO);
  EXPECT_EQ(a.yoi, c.geometry.YO);
  // The MINC cell sizes are GCELL (20), not the mesh widths.
  EXPECT_EQ(a.delxi, 20.0f);
  EXPECT_EQ(a.delyi, 20.0f);
  EXPECT_EQ(a.nci, c.geometry.NCOL);
  EXPECT_EQ(a.nri, c.geometry.NROW);
  EXPECT_EQ(a.radiusi, 250.0f);
  EXPECT_EQ(a.izchani, 1);
  EXPECT_EQ(a.dvali, -99999.0f);
  EXPECT_EQ(a.maxchn, 1);
  EXPECT_EQ(a.iglog, 1);
  EXPECT_EQ(a.nohead, 1);
  EXPECT_EQ(a.grdrot, 0.0f);

  const std::vector<float> points = expected_points(c, r.mesh);
  // grddat.dat holds the points as binary floats in loop order, as read at the time of the call.
  EXPECT_EQ(call.data, points);
  std::string xyz;
  // grddat.xyz holds the same points as text, one free-format triple per line.
  for (size_t n = 0; n + 2 < points.size(); n += 3) {
    suite::format_free_line(xyz, {points[n], points[n + 1], points[n + 2]});
  }
  EXPECT_EQ(r.dir.read("grddat.xyz"), xyz);
  EXPECT_EQ(r.st.IERM, 0);
  EXPECT_EQ(r.st.grids, std::vector<std::string>{c.grid});
}

// The loops run one cell beyond the mesh range on the high side: columns
// 2..6, rows 2..5, layers 1..5 of the 6 x 5 x 5 example.
INSTANTIATE_TEST_SUITE_P(
    Orders, SectionDriverMinc,
    ::testing::Values(
        SectionCase{
            "XSection", "x", 1160, "sect_1160.grd", {2080, 420, 20, 20, 7, 5}, 3, 2, 5, 1, 5},
        // On the boundary of rows 2 and 3: the southern row.
        SectionCase{"YSectionOnRowBoundary",
                    "Y",
                    2120,
                    "sect_2120.grd",
                    {1100, 420, 20, 20, 11, 5},
                    2,
                    2,
                    6,
                    1,
                    5},
        // On the boundary of layers 1 and 2: the upper layer.
        SectionCase{"ZSectionOnLayerBoundary",
                    "z",
                    480,
                    "sect_480.grd",
                    {1100, 2080, 20, 20, 11, 7},
                    1,
                    2,
                    6,
                    2,
                    5},
        SectionCase{"ZSectionAtTheBottom",
                    "q",
                    420,
                    "sect_420.grd",
                    {1100, 2080, 20, 20, 11, 7},
                    4,
                    2,
                    6,
                    2,
                    5},
        // A low-end position takes the first cell of the range.
        SectionCase{"XSectionAtLowEnd",
                    "X",
                    1100,
                    "sect_1100.grd",
                    {2080, 420, 20, 20, 7, 5},
                    2,
                    2,
                    5,
                    1,
                    5}),
    [](const auto& p) { return std::string(p.param.name); });

// Positions 1050, 1100, ..., 1350 in steps of 50. Only the five from 1100 to 1300 lie in the
// range, and the two outside give no call and no message.
TEST(SectionDriverLoop, PositionsOutsideTheRangeAreSkippedSilently) {
  DriverRun r;
  r.run(1050, 1350, 50);
  std::vector<std::string> names;
  for (const auto& c : r.calls) names.push_back(std::string(suite::buffer_text(c.outfil)));
  EXPECT_EQ(names, (std::vector<std::string>{"sect_1100.grd", "sect_1150.grd", "sect_1200.grd",
                                             "sect_1250.grd", "sect_1300.grd"}));
  EXPECT_EQ(suite_test::count_of(r.out(), " generating grid for "), 5);
  EXPECT_TRUE(r.err().empty());
}

// Floats near 1100 are 2^-13 (about 1.2e-4) apart, so adding 1e-5 rounds back to 1100. The driver
// stops with a message before any MINC call.
TEST(SectionDriverLoop, PositionThatStopsAdvancingEndsTheRun) {
  DriverRun r;
  r.run(1100, 1300, 1.0e-5f);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.out(), setup_lines(111, 655) +
                         free_line({" the section position stops advancing at", 1100.0f}));
}

// With ISMAG, values are multiplied by 1e6, and zeros are not data, so min and max are both 200. A
// single point gives no MINC call and no message, but grddat.dat is still written with that point.
TEST(SectionDriverData, SusceptibilityScaledByAMillion) {
  DriverRun r;
  r.SUSF.assign("model.sus");
  r.ISMAG = true;
  for (float& v : r.sus.values()) v = 0.0f;
  r.sus(3, 3, 3) = 0.0002f;
  r.run(1160, 1160, 50);
  EXPECT_EQ(r.st.data_max, 0.0002f * 1.0e6f);
  EXPECT_EQ(r.st.data_min, 0.0002f * 1.0e6f);
  EXPECT_NE(r.out().find(free_line({" data max : ", 200.0f})), std::string::npos) << r.out();
  // One point is too few for a grid; no message.
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.out().find(" generating grid"), std::string::npos);
  EXPECT_EQ(suite_test::read_floats(r.dir.read("grddat.dat")),
            (std::vector<float>{r.mesh.YMIDPT(3), r.mesh.ZMIDPT(3), 0.0002f * 1.0e6f}));
}

// This name with ISMAG makes MINC grid in logarithms (iglog 2). The negative cell (3, 2, 1) is
// dropped, leaving 19 of the column's 20 points, so the first value comes from (3, 2, 2).
TEST(SectionDriverData, SusceptibilityGriddedInLogarithm) {
  DriverRun r;
  r.SUSF.assign("model_MAG.txt");
  r.ISMAG = true;
  for (float& v : r.sus.values()) v = v * 1.0e-6f;
  r.sus(3, 2, 1) = -0.5f;  // not data in a susceptibility model
  r.run(1160, 1160, 50);
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].args.iglog, 2);
  const std::vector<float>& d = r.calls[0].data;
  ASSERT_EQ(d.size(), 3u * 19u);
  EXPECT_EQ(d[2], (cell_value(3, 2, 2) * 1.0e-6f) * 1.0e6f);
}

// When the model is not a susceptibility model, -1e30 is not data but -9.9e29 is, so that one cell
// sets both limits and the run goes on.
TEST(SectionDriverData, NullTestOfOtherModels) {
  DriverRun r;
  for (float& v : r.sus.values()) v = -1.0e30f;
  r.sus(2, 2, 2) = -9.9e29f;  // data in a model that is not a susceptibility model
  r.run(1160, 1160, 50);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.st.data_min, -9.9e29f);
  EXPECT_EQ(r.st.data_max, -9.9e29f);
}

// A model with no data stops right after the limits heading, and grddat.dat is never created.
TEST(SectionDriverData, NoDataInTheModelStops) {
  DriverRun r;
  for (float& v : r.sus.values()) v = -1.0e32f;
  r.run(1160, 1160, 50);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(r.calls.empty());
  const std::string expect =
      "\r\n\r\n" + free_line({" reading Tessel model"}) + free_line({" model read"}) + "\r\n" +
      free_line({" determining data limits"}) + "\r\n" + free_line({kMsgNoData});
  EXPECT_EQ(r.out(), expect);
  EXPECT_FALSE(r.dir.exists("grddat.dat"));
}

// Column 3 holds x = 1160 and is all null, so that section gets no MINC call and no "generating"
// line. The section at 1210 is still gridded.
TEST(SectionDriverData, AllNullSectionGivesNoMinimumCurvatureGrid) {
  DriverRun r;
  for (int32_t j = 1; j <= r.mesh.MY; ++j)
    for (int32_t k = 1; k <= r.mesh.MZ; ++k) r.sus(3, j, k) = -1.0e32f;
  r.run(1160, 1210, 50);
  ASSERT_EQ(r.calls.size(), 1u);  // the section at 1210 only
  EXPECT_EQ(std::string(suite::buffer_text(r.calls[0].outfil)), "sect_1210.grd");
  EXPECT_EQ(suite_test::count_of(r.out(), " generating grid for "), 1);
  EXPECT_TRUE(r.err().empty());
}

TEST(SectionDriverData, DataFileThatCannotBeCreatedIsARunFailure) {
  DriverRun r;
  // A directory in place of the data file makes its creation fail. The RunFailure passes out of
  // DriverRun::run, which catches only ProgramStop.
  std::filesystem::create_directory(r.dir.file("grddat.dat"));
  try {
    r.run(1160, 1160, 50);
    FAIL() << "no run-time failure";
  } catch (const suite::RunFailure& f) {
    EXPECT_EQ(f.file(), "grddat.dat");
    EXPECT_EQ(f.condition(), suite::kCannotCreate);
  }
  EXPECT_TRUE(r.calls.empty());
}

// Any style other than 1 extracts the points as for MINC: all 20 points of column 3, with GCELL as
// the cell size.
TEST(SectionDriverData, OtherGriddingStylesExtractAfresh) {
  DriverRun r;
  r.ISTYLE = 2;
  r.run(1160, 1160, 50);
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].data.size(), 3u * 20u);
  EXPECT_EQ(r.calls[0].args.delxi, 20.0f);
}

struct NearestCase {
  const char* name;
  const char* order;
  float pos;
  const char* grid;
  SectionGrid geometry;  // core cell sizes of the section's axes
  float first_node;      // value of node (1, 1)
};

class SectionDriverNearest : public ::testing::TestWithParam<NearestCase> {};

// Nearest-neighbour sections write the grid directly, with no MINC call and no data files. The
// cell sizes come from the mesh's core widths instead of GCELL. The file is a 512-byte header plus
// 4 bytes per node.
TEST_P(SectionDriverNearest, GridFileFromTheModelWithoutDataFiles) {
  const NearestCase& c = GetParam();
  DriverRun r;
  r.MSHORD.assign(c.order);
  r.ISTYLE = 1;
  r.run(c.pos, c.pos, 20);
  EXPECT_TRUE(r.calls.empty());
  EXPECT_FALSE(r.dir.exists("grddat.dat"));
  EXPECT_FALSE(r.dir.exists("grddat.xyz"));
  EXPECT_EQ(r.st.cell_col, c.geometry.DELC);
  EXPECT_EQ(r.st.cell_row, c.geometry.DELR);
  const std::string bytes = r.dir.read(c.grid);
  const auto nodes = static_cast<size_t>(c.geometry.NCOL * c.geometry.NROW);
  ASSERT_EQ(bytes.size(), 512u + 4u * nodes);
  const suite_test::GridFile g = suite_test::read_grid(bytes);
  EXPECT_EQ(g.nc, c.geometry.NCOL);
  EXPECT_EQ(g.nr, c.geometry.NROW);
  EXPECT_EQ(g.delx, c.geometry.DELC);
  EXPECT_EQ(g.dely, c.geometry.DELR);
  EXPECT_EQ(g.xo, c.geometry.XO);
  EXPECT_EQ(g.yo, c.geometry.YO);
  const std::vector<float>& values = g.stored;
  EXPECT_EQ(values[0], c.first_node);
  EXPECT_NE(r.out().find(free_line({" generating grid for ", c.pos})), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SectionDriverNearest,
    ::testing::Values(
        // Node (1, 1): northing 2100, elevation 430 -> cell (3, 2, 4).
        NearestCase{
            "X", "x", 1160, "sect_1160.grd", {2080, 420, 40, 20, 4, 5}, cell_value(3, 2, 4)},
        // Row 3; node (1, 1): easting 1100 (western column 1), elevation 420 (upper layer 4).
        NearestCase{
            "Y", "y", 2150, "sect_2150.grd", {1100, 420, 50, 20, 5, 5}, cell_value(1, 3, 4)},
        // Node (1, 1): easting 1100, northing 2080 -> cell (1, 1) of layer 2.
        NearestCase{
            "Z", "z", 470, "sect_470.grd", {1100, 2080, 50, 40, 5, 4}, cell_value(1, 1, 2)}),
    [](const auto& p) { return std::string(p.param.name); });

// A null column still gives a grid file, with every node set to kNull.
TEST(SectionDriverNearestNull, AllNullSectionGivesAllNullGrid) {
  DriverRun r;
  r.ISTYLE = 1;
  for (int32_t j = 1; j <= r.mesh.MY; ++j)
    for (int32_t k = 1; k <= r.mesh.MZ; ++k) r.sus(3, j, k) = -1.0e32f;
  r.run(1160, 1160, 50);
  const std::string bytes = r.dir.read("sect_1160.grd");
  ASSERT_EQ(bytes.size(), 512u + 4u * 20u);
  for (const float v : suite_test::read_grid(bytes).stored) EXPECT_EQ(v, suite::kNull);
}

TEST(SectionDriverNearestNull, UnusableGridSizeIsReportedNotAllocated) {
  DriverRun r;
  // Core columns of zero width give a zero column cell size for a y section.
  r.mesh = section_test::make_mesh(1000, 2000, 500, {100, 0, 0, 0, 100}, section_test::kYWidths,
                                   section_test::kZWidths);
  r.sus = section_test::example_model(r.mesh);
  r.MSHORD.assign("y");
  r.ISTYLE = 1;
  r.run(2150, 2150, 50);
  EXPECT_FALSE(r.dir.exists("sect_2150.grd"));
  // rfind with position 0 matches only at the start, so this checks that the message begins with
  // the position.
  EXPECT_EQ(r.err().rfind(" no grid for the section at 2150.000: ", 0), 0u) << r.err();
  EXPECT_NE(r.err().find("nodes is not a usable grid size\r\n"), std::string::npos) << r.err();
}

// Positions 1160 and 1160.5 give the same grid name. The second section overwrites the file, and a
// note goes to standard error.
TEST(SectionDriverNotes, LaterGridOfTheSameNameIsReported) {
  DriverRun r;
  r.run(1160, 1160.5f, 0.5f);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].outfil, r.calls[1].outfil);
  EXPECT_EQ(
      r.err(),
      " grid file sect_1160.grd of an earlier section replaced by the section at 1160.500\r\n");
}

TEST(SectionDriverNotes, NearestNeighbourReplacementIsReportedToo) {
  DriverRun r;
  r.ISTYLE = 1;
  r.run(1160, 1160.5f, 0.5f);
  EXPECT_EQ(
      r.err(),
      " grid file sect_1160.grd of an earlier section replaced by the section at 1160.500\r\n");
}

// A failing MINC status is reported per section on standard error while the loop goes on, so
// standard output matches a successful run.
TEST(SectionDriverNotes, FailedSectionIsReportedAndTheRunGoesOn) {
  DriverRun ok;
  ok.run(1160, 1210, 50);
  DriverRun failing;
  failing.minc_status = -1002;
  failing.run(1160, 1210, 50);
  EXPECT_EQ(failing.calls.size(), 2u);
  EXPECT_EQ(failing.out(), ok.out());
  EXPECT_EQ(
      failing.err(),
      " no grid for the section at 1160.000: MINC status -1002, no data point inside the grid\r\n"
      " no grid for the section at 1210.000: MINC status -1002, no data point inside the grid\r\n");
  EXPECT_EQ(failing.st.IERM, -1002);
  // A section whose MINC call failed does not count as a written grid.
  EXPECT_TRUE(failing.st.grids.empty());
}

}  // namespace
}  // namespace kelvane
