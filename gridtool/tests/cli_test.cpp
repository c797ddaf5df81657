// The command line: --help and --version, usage errors, `info` on known
// grids, and bad input refused by every verb with one line, exit 1 and no
// file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gridtool/grid_file.h"
#include "gridtool/numbers.h"
#include "gridtool_support.h"
#include "program_grids.h"

namespace gridtool_test {
namespace {

// Counts newline characters only, so a last line without a trailing '\n' is not counted;
// ProgramGrids uses it to require exactly one output line per grid.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// Help is asked for four ways: alone, short, after a verb, and after a file. Each must print the
// same usage text to standard output, exit 0 and leave the directory empty.
TEST(GridtoolCommandLine, HelpAndVersion) {
  suite_test::TempDir dir{"gridtool"};
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"png", "--help"}, {"info", "x.grd", "-h"}}) {
    const suite_test::RunResult r = gridtool(dir.path(), args);
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the usage line.
    EXPECT_EQ(r.out.rfind("Usage: gridtool VERB [options] GRID...", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Examples:"), std::string::npos);
    EXPECT_NE(r.out.find("gridtool export sect_4500.grd sect_4500.tif"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  const suite_test::RunResult v = gridtool(dir.path(), {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "gridtool 1.0.0\n");
  EXPECT_EQ(dir.entries(), std::set<std::string>{});
}

// Every argument mistake must exit 2 with exactly one line on standard error, ending in the
// pointer to --help, and print nothing on standard output.
TEST(GridtoolCommandLine, UsageErrorsExitTwoWithOneLine) {
  suite_test::TempDir dir{"gridtool"};
  // Both grids are valid, so every case fails on its arguments rather than on a file. The second
  // grid is what lets the -o case name two grids.
  write_geoout(dir.file("a.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  write_geoout(dir.file("b.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Some messages are shared. --width 12 is out of range and 500.5 is not whole, but both get the
  // same text. --export with too few or too many names gets the same text too.
  const Case cases[] = {
      {{}, "no verb given"},
      {{"show", "a.grd"}, "unknown verb 'show' (info, png or export)"},
      {{"info"}, "info needs at least one grid file"},
      {{"info", "a.grd", "--bogus"}, "unknown option '--bogus'"},
      {{"info", "--json=yes", "a.grd"}, "option --json takes no value"},
      {{"info", "--width", "400", "a.grd"}, "option --width does not apply to info"},
      {{"png", "a.grd", "--json"}, "option --json does not apply to png"},
      {{"png", "a.grd", "b.grd", "-o", "x.png"}, "-o names one picture: give one grid with it"},
      {{"png", "a.grd", "-o"}, "-o needs a value"},
      {{"png", "a.grd", "--range", "5", "1"}, "--range needs LO below HI"},
      {{"png", "a.grd", "--range", "1"}, "--range needs a value"},
      {{"png", "a.grd", "--range", "0", "nan"}, "--range takes a number, not 'nan'"},
      {{"png", "a.grd", "--log", "--range", "0", "10"}, "--log needs a range above 0"},
      {{"png", "a.grd", "--width", "12"}, "--width takes whole pixels from 320 to 8000"},
      {{"png", "a.grd", "--width", "500.5"}, "--width takes whole pixels from 320 to 8000"},
      {{"png", "--cmap", "jet", "a.grd"},
       "unknown colour map 'jet' (viridis, magma, inferno, plasma, rdbu, gray)"},
      {{"export", "a.grd"}, "export takes one grid and one output file"},
      {{"export", "a.grd", "b.tif", "c.nc"}, "export takes one grid and one output file"},
  };
  for (const auto& c : cases) {
    const suite_test::RunResult r = gridtool(dir.path(), c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "gridtool: " + c.message + " (see gridtool --help)\n");
    EXPECT_EQ(r.out, "");
  }
  // Only the two input grids remain, so no usage error leaves a picture or export behind.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.grd", "b.grd"}));
}

// The same run is spelled three ways: options before the file, --name=value forms after it, and
// "--" ending the options before the file name.
TEST(GridtoolCommandLine, OptionsBeforeOrAfterFiles) {
  suite_test::TempDir dir{"gridtool"};
  write_geoout(dir.file("a.grd"), {3, 2, 0, 0, 1, 1, {1, 2, 3, 4, 5, 6}}, 1);
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"png", "--width", "400", "-o", "p.png", "a.grd"},
                                             {"png", "a.grd", "--width=400", "--output=p.png"},
                                             {"png", "-o", "p.png", "--", "a.grd"}}) {
    // Removing the picture before each run means the exists check below proves that this run wrote
    // it.
    std::filesystem::remove(dir.file("p.png"));
    const suite_test::RunResult r = gridtool(dir.path(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote p.png\n");
    EXPECT_TRUE(fs::exists(dir.file("p.png")));
  }
  // Because the picture is removed before every run, this file comes from the third run, which had
  // no --width. So 800 is the default width.
  EXPECT_EQ(read_png(dir.file("p.png")).width, 800);  // the last run had no --width
}

// A 3 x 2 grid written by the suite's writer with known values.
TEST(GridtoolInfo, KnownGridAsTextAndJson) {
  suite_test::TempDir dir{"gridtool"};
  // The fields are columns, rows, x origin, y origin, x spacing, y spacing, then the values with
  // the lowest row first. The x extent is 250 + (3-1)*12.5 = 275 and the y extent is -100.5 +
  // (2-1)*25 = -75.5.
  TestGrid g{3, 2, 250.0f, -100.5f, 12.5f, 25.0f, {1.5f, -2.25f, 8.0f, 0.1f, 3.0f, 0.0f}};
  // Index 4 is column 2 of row 2. Nulled, it is left out of the range, which leaves -2.25 as the
  // minimum and 8 as the maximum of the other five values.
  g.v[4] = suite::kNull;
  // Row order -2 stores the highest row first; info reports the code and says so. The expected 536
  // bytes are the 512-byte header plus 6 values of 4 bytes.
  write_geoout(dir.file("k.grd"), g, -2);
  const suite_test::RunResult t = gridtool(dir.path(), {"info", "k.grd"});
  EXPECT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out,
            "k.grd\n"
            "  size         3 columns x 2 rows (6 nodes)\n"
            "  origin       250, -100.5 (node 1,1)\n"
            "  spacing      12.5, 25\n"
            "  extent       x 250 to 275, y -100.5 to -75.5\n"
            "  row order    -2 (first row stored is the highest)\n"
            "  values       -2.25 to 8\n"
            "  null nodes   1 of 6\n"
            "  file size    536 bytes, as the header says\n");
  // The JSON form carries the same facts on one line, and adds both the actual and the expected
  // byte counts.
  const suite_test::RunResult j = gridtool(dir.path(), {"info", "--json", "k.grd"});
  EXPECT_EQ(j.status, 0) << j.err;
  EXPECT_EQ(j.out,
            "{\"file\": \"k.grd\", \"columns\": 3, \"rows\": 2, \"nodes\": 6, \"x_origin\": 250, "
            "\"y_origin\": -100.5, \"x_spacing\": 12.5, \"y_spacing\": 25, \"x_min\": 250, "
            "\"x_max\": 275, \"y_min\": -100.5, \"y_max\": -75.5, \"row_order\": -2, \"min\": "
            "-2.25, \"max\": 8, \"nulls\": 1, \"file_bytes\": 536, \"expected_bytes\": 536, "
            "\"size_matches\": true}\n");

  // Bytes after the last row: reported by info, a warning elsewhere.
  write_file(dir.file("k.grd"), read_file(dir.file("k.grd")) + "junk");
  // Appending the 4 bytes of "junk" makes the file 540 bytes against the 536 the header implies,
  // so size_matches turns false.
  const suite_test::RunResult x = gridtool(dir.path(), {"info", "--json", "k.grd"});
  EXPECT_NE(x.out.find("\"file_bytes\": 540, \"expected_bytes\": 536, \"size_matches\": false"),
            std::string::npos)
      << x.out;
  // The same trailing bytes do not stop a picture. png still exits 0 and only warns, naming the
  // byte count.
  const suite_test::RunResult p = gridtool(dir.path(), {"png", "k.grd"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, "gridtool: k.grd: warning: 4 bytes after the last row are ignored\n");
}

// Three grids written by the programs themselves are read in one call; each must give one JSON
// object, and none may show a size mismatch.
TEST(GridtoolInfo, ProgramGrids) {
  suite_test::TempDir dir{"gridtool"};
  const std::string k = kelvane_section(dir), t = torrin_section(dir), e = engine_grid(dir);
  const suite_test::RunResult r = gridtool(dir.path(), {"info", "--json", k, t, e});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(lines(r.out), 3) << r.out;
  // kelvane's x section: columns along y from the mesh range edge, rows up
  // to the top of the mesh, all in 12.5 m cells; rows in order.
  EXPECT_NE(r.out.find("\"columns\": 25, \"rows\": 25, \"nodes\": 625, \"x_origin\": 7350, "
                       "\"y_origin\": 50, \"x_spacing\": 12.5, \"y_spacing\": 12.5"),
            std::string::npos);
  // The range against the one the writer put into the header.
  const gridtool::GridFile kf(k);
  // The range is checked against the minimum and maximum the writer stored in the header, read
  // with GridFile. It is formatted with gridtool::shortest so the text matches info's number
  // formatting.
  EXPECT_NE(
      r.out.find("\"row_order\": 1, \"min\": " + gridtool::shortest(kf.geometry().header_min) +
                 ", \"max\": " + gridtool::shortest(kf.geometry().header_max) + ", \"nulls\": 119"),
      std::string::npos);
  // torrin's y section in 10 m cells, rows reversed.
  EXPECT_NE(r.out.find("\"columns\": 34, \"rows\": 24, \"nodes\": 816, \"x_origin\": 4370, "
                       "\"y_origin\": 120, \"x_spacing\": 10, \"y_spacing\": 10"),
            std::string::npos);
  // This only requires some object to report -2; the kelvane object reports 1, so the -2 must come
  // from another grid.
  EXPECT_NE(r.out.find("\"row_order\": -2"), std::string::npos);
  // The engine's grid as asked for.
  EXPECT_NE(r.out.find("\"columns\": 80, \"rows\": 50, \"nodes\": 4000, \"x_origin\": 500, "
                       "\"y_origin\": 1100, \"x_spacing\": 5, \"y_spacing\": 5"),
            std::string::npos);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), 3);
  EXPECT_EQ(r.out.find("\"size_matches\": false"), std::string::npos);
}

// Bad grid files: each verb gives one line naming the file, exit 1, and
// leaves no file behind.
struct BadGrid {
  // name labels the test instance, bytes is the whole file content, and message is the text
  // expected after "gridtool: bad.grd: ".
  const char* name;
  std::string bytes;
  std::string message;
};

// Overwrites 4 bytes at offset off in a copy of base. The overload is chosen by the argument's
// type, as with int32_t{7} here and 1e308 in the double version below; base must be long enough to
// hold the write.
std::string header_with(size_t off, int32_t v, const std::string& base) {
  std::string s = base;
  std::memcpy(s.data() + off, &v, 4);
  return s;
}
std::string header_with(size_t off, double v, const std::string& base) {
  std::string s = base;
  std::memcpy(s.data() + off, &v, 8);
  return s;
}

// good is a 3 x 2 grid of 536 bytes. Dropping 5 bytes gives 531. The 3000 x 2000 header promises
// 3000*2000*4 + 512 = 24000512 bytes. 65536 x 32769 is 2^31 + 65536 values, just over the limit.
// The header-less case is 128 floats, 512 bytes.
std::vector<BadGrid> bad_grids() {
  const std::vector<float> six{1, 2, 3, 4, 5, 6};
  const std::string good = raw_grid(3, 2, 1, six);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> headerless(128, 0.5f);
  return {
      {"empty", "", "empty file"},
      {"short", std::string(100, 'x'), "too short for a grid: 100 bytes, the header alone has 512"},
      {"truncated", good.substr(0, good.size() - 5),
       "truncated: the header promises 3 x 2 values (536 bytes), the file has 531"},
      {"garbage", std::string(2000, 'g'),
       "not a grid file: the first word is 1734829927, not 4 (a header-less grid from the engine "
       "carries no sizes and cannot be read)"},
      {"headerless",
       std::string(reinterpret_cast<const char*>(headerless.data()), headerless.size() * 4),
       "not a grid file: the first word is 1056964608, not 4 (a header-less grid from the engine "
       "carries no sizes and cannot be read)"},
      {"second_word", header_with(gridout::kOffTwo, int32_t{7}, good),
       "not a grid file: the word at byte 4 is 7, not 2"},
      {"zero_columns", raw_grid(0, 2, 1, six), "bad header: column count is 0"},
      {"negative_rows", raw_grid(3, -2, 1, six), "bad header: row count is -2"},
      {"larger_than_file", raw_grid(3000, 2000, 1, six),
       "truncated: the header promises 3000 x 2000 values (24000512 bytes), the file has 536"},
      {"over_2_31_values", raw_grid(65536, 32769, 1, six),
       "bad header: 65536 x 32769 values are more than 2^31"},
      {"row_order", raw_grid(3, 2, 2, six), "bad header: row order code is 2, not 1 or -2"},
      {"zero_spacing", raw_grid(3, 2, 1, six, 0.0),
       "bad header: x spacing is 0, not a positive number"},
      {"nan_origin", raw_grid(3, 2, 1, six, 1.0, std::nan("")), "bad header: x origin is nan"},
      {"huge_extent", header_with(gridout::kOffDely, 1e308, good), "bad header: y extent is inf"},
      {"nan_value", raw_grid(3, 2, 1, {1, 2, 3, 4, nan, 6}),
       "node (2, 2) holds NaN; a grid holds numbers and nulls (-1.0E32)"},
      {"infinite_value", raw_grid(3, 2, -2, {1, 2, 3, -inf, 5, 6}),
       "node (1, 1) holds an infinite value; a grid holds numbers and nulls (-1.0E32)"},
  };
}

// Test names, not bytes, in listings.
void PrintTo(const BadGrid& c, std::ostream* os) { *os << c.name; }

// Each BadGrid value from bad_grids becomes one instance of the test below.
class GridtoolBadInput : public ::testing::TestWithParam<BadGrid> {};

// Node positions in the messages are 1-based columns and rows counted from the lowest row. With
// order 1, index 4 is column 2 of row 2. With order -2, index 3 is the first value of the second
// stored row, which is the lowest, so it is node (1, 1).
TEST_P(GridtoolBadInput, EveryVerbRefusesWithOneLine) {
  suite_test::TempDir dir{"gridtool"};
  write_file(dir.file("bad.grd"), GetParam().bytes);
  // File errors differ from usage errors: they exit 1 and carry no "(see gridtool --help)" suffix.
  const std::string want = "gridtool: bad.grd: " + GetParam().message + "\n";
  for (const auto& args : std::vector<std::vector<std::string>>{{"info", "bad.grd"},
                                                                {"info", "--json", "bad.grd"},
                                                                {"png", "bad.grd"},
                                                                {"export", "bad.grd", "o.xyz"},
                                                                {"export", "bad.grd", "o.tif"}}) {
    const suite_test::RunResult r = gridtool(dir.path(), args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, want) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    // Neither bad.png nor o.xyz nor o.tif may appear, even for the verbs that would write them.
    EXPECT_EQ(dir.entries(), std::set<std::string>{"bad.grd"}) << args[0];
  }
}

// The test name comes from BadGrid::name, so each name must be letters, digits and underscores
// only, as gtest requires for parameter names.
INSTANTIATE_TEST_SUITE_P(Files, GridtoolBadInput, ::testing::ValuesIn(bad_grids()),
                         [](const auto& p) { return std::string(p.param.name); });

// A missing input reports the system error text after "cannot open", while a directory named like
// a grid gets its own message.
TEST(GridtoolBadInput, MissingFileAndDirectory) {
  suite_test::TempDir dir{"gridtool"};
  fs::create_directory(dir.file("d.grd"));
  const suite_test::RunResult a = gridtool(dir.path(), {"info", "nope.grd"});
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.err, "gridtool: nope.grd: cannot open: No such file or directory\n");
  const suite_test::RunResult b = gridtool(dir.path(), {"png", "d.grd"});
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "gridtool: d.grd: is a directory\n");
}

// One bad file among good ones: the others are still done, exit 1.
TEST(GridtoolBadInput, OtherFilesAreStillDone) {
  suite_test::TempDir dir{"gridtool"};
  write_geoout(dir.file("a.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  write_file(dir.file("b.grd"), "");
  write_geoout(dir.file("c.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, -2);
  const suite_test::RunResult r = gridtool(dir.path(), {"png", "a.grd", "b.grd", "c.grd"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "gridtool: b.grd: empty file\n");
  EXPECT_EQ(r.out, "wrote a.png\nwrote c.png\n");
}

// Outputs that cannot be written: one line naming the output, exit 1, and
// nothing left behind (an existing file keeps its content).
TEST(GridtoolBadInput, OutputsThatCannotBeWritten) {
  // "file" is an ordinary file, so any path through it fails with "Not a directory". The directory
  // sub.png is an output name that cannot be replaced.
  suite_test::TempDir dir{"gridtool"};
  write_geoout(dir.file("a.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  write_file(dir.file("file"), "keep");
  fs::create_directory(dir.file("sub.png"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"export", "a.grd", "a.bmp"},
       "gridtool: a.bmp: unknown extension (use .tif, .nc, .asc or .xyz)\n"},
      {{"export", "a.grd", "noext"},
       "gridtool: noext: unknown extension (use .tif, .nc, .asc or .xyz)\n"},
      {{"png", "a.grd", "-o", "a.jpg"},
       "gridtool: a.jpg: unknown extension (a picture is written as .png)\n"},
      {{"export", "a.grd", "missing/a.xyz"},
       "gridtool: missing/a.xyz: cannot create: No such file or directory\n"},
      {{"export", "a.grd", "file/a.xyz"}, "gridtool: file/a.xyz: cannot create: Not a directory\n"},
      {{"png", "a.grd", "-o", "missing/a.png"},
       "gridtool: missing/a.png: cannot create: No such file or directory\n"},
      {{"png", "a.grd", "-o", "sub.png"}, "gridtool: sub.png: is a directory\n"},
      {{"export", "a.grd", "/proc/version.xyz"},
       "gridtool: /proc/version.xyz: cannot create: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const suite_test::RunResult r = gridtool(dir.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    // After each failed case the directory is exactly as set up, so no partial output is left.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.grd", "file", "sub.png"})) << c.err;
  }
  // "file" was only used as a path component, and its content must stay untouched.
  EXPECT_EQ(read_file(dir.file("file")), "keep");
}

// The grid is named g.png, so png's default picture name for it is the grid itself and must be
// refused. The export case names the same file through "./" and is refused too.
TEST(GridtoolBadInput, OutputNeverReplacesTheGrid) {
  suite_test::TempDir dir{"gridtool"};
  write_geoout(dir.file("g.png"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  const std::string before = read_file(dir.file("g.png"));
  const suite_test::RunResult a = gridtool(dir.path(), {"png", "g.png"});
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.err, "gridtool: g.png: the picture would replace the grid\n");
  fs::rename(dir.file("g.png"), dir.file("g.xyz"));
  const suite_test::RunResult b = gridtool(dir.path(), {"export", "g.xyz", "./g.xyz"});
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "gridtool: ./g.xyz: the export would replace the grid\n");
  // After both refusals the grid's bytes equal those read before the first run.
  EXPECT_EQ(read_file(dir.file("g.xyz")), before);
}

// A picture replaces an older file of its name, with the usual permissions.
TEST(GridtoolOutput, ReplacesAnOlderFileCompletely) {
  // read_png parses the whole file, so a width of 800 shows that the "old" content was fully
  // replaced by a valid picture. The entries check shows that no other file was left beside it.
  suite_test::TempDir dir{"gridtool"};
  write_geoout(dir.file("a.grd"), {2, 2, 0, 0, 1, 1, {1, 2, 3, 4}}, 1);
  write_file(dir.file("a.png"), "old");
  const suite_test::RunResult r = gridtool(dir.path(), {"png", "a.grd"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_png(dir.file("a.png")).width, 800);
  const auto perms = fs::status(dir.file("a.png")).permissions();
  EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
  EXPECT_NE(perms & fs::perms::others_read, fs::perms::none);  // umask 022 under ctest
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"a.grd", "a.png"}));
}

}  // namespace
}  // namespace gridtool_test
