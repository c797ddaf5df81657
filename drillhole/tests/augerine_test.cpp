// augerine: the outside tests, the cell lookup with its boundary ties, the
// mesh summary and the input dialogue with its stops, on captured streams in
// a private working directory.
#include "drillhole/augerine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/mesh.h"
#include "tests/support/files.h"
#include "tests/support/mesh_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using augerine::Outside;
using suite_test::crlf_lines;
using suite_test::file_exists;
using suite_test::read_file;
using suite_test::write_file;

using suite_test::make_mesh;

// Columns 0-10-20-30, rows 0-10-20, layers 0, -10, -20, -30.
suite::Mesh small_mesh() {
  // Three columns, two rows and three layers make 18 cells, the count that the model files of
  // AugerineRun hold.
  return make_mesh(0.0f, {10, 10, 10}, 0.0f, {10, 10}, 0.0f, {10, 10, 10});
}

// ---------------------------------------------------------------------------

struct PointCase {
  const char* name;
  float x, y, z;
  Outside outside;
  // Left empty in the outside cases, whose cell is never looked up.
  augerine::Cell cell;  // checked when inside
};

// Prints only the case name, so a failing case is named instead of having its bytes dumped.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointLookup : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointLookup, OutsideTestThenCell) {
  const PointCase& c = GetParam();
  const suite::Mesh m = small_mesh();
  EXPECT_EQ(augerine::outside_test(m, c.x, c.y, c.z), c.outside);
  // find_cell is asked only about points that pass outside_test, the same order that sample uses.
  if (c.outside == Outside::kInside) {
    const augerine::Cell cell = augerine::find_cell(m, c.x, c.y, c.z);
    EXPECT_EQ(cell.i, c.cell.i);
    EXPECT_EQ(cell.j, c.cell.j);
    EXPECT_EQ(cell.k, c.cell.k);
  }
}

// Ties go to the lower cell. x = 10 meets x <= XNODE(2) = 10, so i = 1, and z = -10 meets z >=
// ZNODE(2) = -10, so k = 1. At z = -20 the layer is 2, because -20 >= ZNODE(3) = -20 is the first
// match.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointLookup,
    ::testing::Values(
        PointCase{"x_on_west_edge", 0.0f, 5.0f, -5.0f, Outside::kX, {}},
        PointCase{"x_on_east_edge", 30.0f, 5.0f, -5.0f, Outside::kX, {}},
        PointCase{"y_on_south_edge", 5.0f, 0.0f, -5.0f, Outside::kY, {}},
        PointCase{"y_on_north_edge", 5.0f, 20.0f, -5.0f, Outside::kY, {}},
        PointCase{"z_at_top", 5.0f, 5.0f, 0.0f, Outside::kZ, {}},
        PointCase{"z_at_bottom", 5.0f, 5.0f, -30.0f, Outside::kZ, {}},
        PointCase{"x_and_z_outside_reports_x", 40.0f, 5.0f, 10.0f, Outside::kX, {}},
        PointCase{"y_and_z_outside_reports_y", 5.0f, 25.0f, 10.0f, Outside::kY, {}},
        PointCase{
            "inner_boundaries_go_west_south_up", 10.0f, 10.0f, -10.0f, Outside::kInside, {1, 1, 1}},
        PointCase{"just_past_inner_boundaries", 10.5f, 10.5f, -10.5f, Outside::kInside, {2, 2, 2}},
        PointCase{"last_cell", 29.5f, 19.5f, -29.5f, Outside::kInside, {3, 2, 3}},
        PointCase{"z_on_lowest_inner_boundary", 25.0f, 5.0f, -20.0f, Outside::kInside, {3, 1, 2}}),
    [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

TEST(FindCell, BoundariesThatDoNotRiseStayInsideTheArrays) {
  // Zero widths: every boundary equal; the search must stop at the last cell.
  const suite::Mesh m = make_mesh(0.0f, {0, 0}, 0.0f, {0}, 0.0f, {0, 0});
  // With every node at 0, x = 5 is never <= XNODE(i+1) = 0, so i stays at MX = 2 and j at MY = 1.
  // z = 5 >= ZNODE(2) = 0 stops the search at k = 1.
  const augerine::Cell c = augerine::find_cell(m, 5.0f, 5.0f, 5.0f);
  EXPECT_EQ(c.i, 2);
  EXPECT_EQ(c.j, 1);
  EXPECT_EQ(c.k, 1);
}

// ---------------------------------------------------------------------------

struct CoreCase {
  const char* name;
  suite::Mesh mesh;
  augerine::CoreStarts expect;
};

void PrintTo(const CoreCase& c, std::ostream* os) { *os << c.name; }

class CoreStarts : public ::testing::TestWithParam<CoreCase> {};

TEST_P(CoreStarts, FirstCoreCellsWithinTheArrays) {
  const CoreCase& c = GetParam();
  const augerine::CoreStarts s = augerine::core_starts(c.mesh);
  EXPECT_EQ(s.IX0, c.expect.IX0);
  EXPECT_EQ(s.IY0, c.expect.IY0);
  EXPECT_EQ(s.IZ0, c.expect.IZ0);
  // The summary reads XNODE(IX0+1), XNODE(MX-IX0), XMESH(IX0+1) and the like.
  EXPECT_GE(c.mesh.MX - s.IX0, 1);
  EXPECT_GE(c.mesh.MY - s.IY0, 1);
  EXPECT_GE(c.mesh.MZ - s.IZ0, 1);
  EXPECT_GE(s.IX0, 0);
  EXPECT_GE(s.IY0, 0);
  EXPECT_GE(s.IZ0, 0);
}

// single_cells is held at 0 by the clamp to max(M-1, 0). In widths_falling_to_the_end, x {4,3,2,1}
// and z {1,2,3,4} give 3 and y {2,1} gives 1, each being the clamp's upper end M-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoreStarts,
    ::testing::Values(CoreCase{"padded",
                               make_mesh(0, {40, 20, 10, 10, 10, 20, 40}, 0, {20, 10, 10, 20}, 0,
                                         {10, 10, 10, 20, 40}),
                               {3, 2, 2}},
                      CoreCase{
                          "uniform", make_mesh(0, {5, 5, 5}, 0, {5, 5}, 0, {5, 5, 5}), {1, 1, 1}},
                      CoreCase{"single_cells", make_mesh(0, {5}, 0, {5}, 0, {5}), {0, 0, 0}},
                      CoreCase{"widths_falling_to_the_end",
                               make_mesh(0, {4, 3, 2, 1}, 0, {2, 1}, 0, {1, 2, 3, 4}),
                               {3, 1, 3}}),
    [](const ::testing::TestParamInfo<CoreCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The program on captured streams.

const std::string kMesh = "3 2 3\n0.0 0.0 0.0\n3*10.0\n2*10.0\n3*10.0\n";

// Runs augerine::run on string streams, with the fixture's temporary directory as the working
// directory, so the bare file names refer into it.
class AugerineRun : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string out;
    std::string err;
  };
  // 18*0.001 gives each of the 3*2*3 cells one value, and pts.txt holds one header line and one
  // point inside the mesh.
  void SetUp() override {
    write_file("mesh.msh", kMesh);
    write_file("model.den", "18*0.001\n");
    write_file("pts.txt", "x y z\n5 5 -5\n");
  }
  // args answer the questions in order; with none given, as in DialogueTakesFirstValueAnswers,
  // every answer is read from input.
  Result run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = augerine::run(in, out, err, std::move(args));
    return {status, out.str(), err.str()};
  }

  suite_test::TempDir dir_{"augerine", suite_test::kEnter};
};

TEST_F(AugerineRun, BannerAndMeshSummary) {
  // 7*4*5 = 140 cells. This is the padded mesh of CoreStarts, whose starts {3, 2, 2} fix the
  // ranges and cell sizes expected below.
  write_file("mesh.msh", "7 4 5\n0 0 0\n40 20 10 10 10 20 40\n20 10 10 20\n10 10 10 20 40\n");
  write_file("model.den", "140*0.0\n");
  // The header count 1 skips the x y z line that SetUp wrote.
  Result r = run({"mesh.msh", "model.den", "pts.txt", "1", "1", "2", "3", "out.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expect = {
      " This program reads a Tessel mesh and model file",
      " and a drill-hole location file and writes out",
      " the model values at the specified locations",
      "",
      "  Command line usage : ",
      "    augerine mesh sus xyz nhead xloc yloc zloc out",
      "",
      "  limits of mesh",
      // x: XNODE(IX0+1) = XNODE(4) = 70 to XNODE(MX-IX0) = XNODE(4), two
      // columns short of the core's east edge 90; y: YNODE(3) to YNODE(2).
      "  x mesh range :    70.00000       70.00000    ",
      "  y mesh range :    30.00000       20.00000    ",
      // z: ZNODE(1) to ZNODE(5 - 2) = -20.
      "  z mesh range :   0.0000000E+00  -20.00000    ",
      "",
      "  x cell size :    10.00000    ",
      "  y cell size :    10.00000    ",
      "  z cell size :    10.00000    ",
      "",
  };
  EXPECT_EQ(crlf_lines(r.out), expect);
}

TEST_F(AugerineRun, DialogueTakesFirstValueAnswers) {
  write_file("my pts.txt", "5,5,-5\n");
  // Empty lines are skipped, the rest of a line after its first value is
  // dropped, and a quoted name keeps its blank.
  Result r = run({}, "\nmesh.msh extra\nmodel.den\n'my pts.txt'\n0\n1, 9\n2\n3\nout.txt\n");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* prompt :
       {" Enter name of the mesh file : ", " Enter name of the sus data file : ",
        " Enter name of the xyz data file : ", " Enter number of header lines : ",
        " Enter location of x coordinate : ", " Enter location of y coordinate : ",
        " Enter location of z coordinate : ", " Enter name of the output data file : "}) {
    // Each prompt is expected to follow a CR LF, so each prompt starts on a line of its own.
    EXPECT_NE(r.out.find(std::string("\r\n") + prompt), std::string::npos) << prompt;
  }
  // The answer 1, 9 gives column 1 and drops the 9. The point 5,5,-5 lies in cell (1,1,1), whose
  // 0.001 is written as 1000.000.
  EXPECT_EQ(read_file("out.txt"),
            " x,y,z,sus\r\n"
            "    5.000000       5.000000      -5.000000       1000.000    \r\n");
}

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Reuses AugerineRun's files and run helper, with each StopCase as a parameter.
class AugerineStop : public AugerineRun, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AugerineStop, StopsWithItsMessageAndStatusZero) {
  const StopCase& c = GetParam();
  Result r = run(c.args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, c.message + "\r\n");
  // Every stop comes before sample opens the output, so out.txt never appears.
  EXPECT_FALSE(file_exists("out.txt"));
}

std::vector<std::string> args_with(const std::string& nhead, const std::string& x,
                                   const std::string& y, const std::string& z) {
  // Keeps the three file names from SetUp and the output name, and varies only the four numeric
  // answers.
  return {"mesh.msh", "model.den", "pts.txt", nhead, x, y, z, "out.txt"};
}

// Stops follow question order, so missing_mesh needs one argument and missing_model two; the
// questions after the stop are never reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, AugerineStop,
    ::testing::Values(
        StopCase{"missing_mesh", {"none.msh"}, " that file does not exist"},
        StopCase{"missing_model", {"mesh.msh", "none.den"}, " the model file does not exist"},
        StopCase{
            "missing_xyz", {"mesh.msh", "model.den", "none.txt"}, " the xyz file does not exist"},
        StopCase{"negative_nhead", args_with("-1", "1", "2", "3"),
                 " Number of header lines cannot be negative"},
        StopCase{"xloc_zero", args_with("0", "0", "2", "3"),
                 " Location of x coordinate must be positive"},
        StopCase{"yloc_negative", args_with("0", "1", "-2", "3"),
                 " Location of y coordinate must be positive"},
        StopCase{"zloc_zero", args_with("0", "1", "2", "0"),
                 " Location of z coordinate must be positive"},
        // Columns beyond the 77 values held per line are refused.
        StopCase{"xloc_beyond_buffer", args_with("0", "78", "2", "3"),
                 " Location of x coordinate cannot be larger than 77"},
        StopCase{"yloc_beyond_buffer", args_with("0", "1", "1000000", "3"),
                 " Location of y coordinate cannot be larger than 77"},
        StopCase{"zloc_beyond_buffer", args_with("0", "1", "2", "78"),
                 " Location of z coordinate cannot be larger than 77"}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

TEST_F(AugerineRun, ColumnSeventySevenIsAccepted) {
  std::string line;
  // 77 values, the last being -5, so that x = 5, y = 5, z = -5 lies inside the mesh.
  for (int c = 1; c <= 77; ++c) line += (c == 77 ? "-5" : "5") + std::string(c < 77 ? " " : "\n");
  write_file("pts.txt", line);
  Result r = run(args_with("0", "1", "2", "77"));
  EXPECT_EQ(r.status, 0) << r.err;
  // The header line and one point line.
  EXPECT_EQ(crlf_lines(read_file("out.txt")).size(), 2u);
}

// Runs that end early: a run-time failure (status 2) or a stop (status 0),
// each with its one line on standard error.
struct EndCase {
  const char* name;
  const char* mesh;   // nullptr: kMesh
  const char* model;  // nullptr: the 18 cells of SetUp
  std::vector<std::string> args;
  int status;
  const char* err;       // the line on standard error, without its CR LF
  const char* out_file;  // what out.txt holds; nullptr: not written
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AugerineEnd : public AugerineRun, public ::testing::WithParamInterface<EndCase> {};

// Each case may replace the mesh or model from SetUp before the run; nullptr keeps SetUp's file.
TEST_P(AugerineEnd, StatusLineAndOutput) {
  const EndCase& c = GetParam();
  if (c.mesh != nullptr) write_file("mesh.msh", c.mesh);
  if (c.model != nullptr) write_file("model.den", c.model);
  Result r = run(c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, std::string(c.err) + "\r\n");
  if (c.out_file == nullptr)
    EXPECT_FALSE(file_exists("out.txt"));
  else
    EXPECT_EQ(read_file("out.txt"), c.out_file);
}

// pts.txt from SetUp has two lines, so the third header skip meets the end of file. 1.5 fails to
// convert as an integer before any output is written. 17 values fall one short of 18 cells. A row
// count of 0 is a stop, not a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, AugerineEnd,
    ::testing::Values(
        // The position file runs out while the output is being written: the
        // unfinished output never appears under its name.
        EndCase{"header_count_beyond_the_file", nullptr, nullptr, args_with("3", "1", "2", "3"), 2,
                "run-time error: end of file during a read, unit 12, file pts.txt", nullptr},
        EndCase{"column_not_an_integer", nullptr, nullptr, args_with("0", "1.5", "2", "3"), 2,
                "run-time error: input conversion error (a value that is not a number of its "
                "kind), unit 0, file internal",
                nullptr},
        EndCase{"short_model", nullptr, "17*0.001\n", args_with("0", "1", "2", "3"), 2,
                "run-time error: end of file during a read, unit 11, file model.den", nullptr},
        EndCase{"mesh_count_of_zero", "3 0 3\n0 0 0\n3*10\n\n3*10\n", nullptr,
                args_with("0", "1", "2", "3"), 0,
                " the mesh file holds a cell count of zero or below", nullptr}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace
