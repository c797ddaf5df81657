// MINC calls that end early, the run log they leave, the name rules and the
// clean-up of the scratch files, for both engine builds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "minc/minc.h"
#include "tests/support/files.h"
#include "tests/support/name_buffer.h"
#include "tests/support/temp_dir.h"

namespace minc {
namespace {

using suite_test::read_bytes;
using suite_test::read_file;
using suite_test::write_floats;

// Passed as DVALI. The all_points_null case also writes it as a z value, and the test expects such
// a point to count as no datum at all.
constexpr float kDval = -99999.0f;

// One argument set that runs as is: a 30 x 20 grid of unit cells at (1000, 2000), no search
// radius, channel 1 of a one-channel record, no rotation. The names live in strings, so a case can
// replace them before run.
struct Call {
  // A true second argument puts a NUL after the name. The blank_data_name and nul_first_data_name
  // cases use the two settings.
  std::string out = suite_test::name_buffer("out.grd", true);
  std::string dat = suite_test::name_buffer("data.bin", true);
  MincArgs a;
  Call() {
    a.xoi = 1000.0f;
    a.yoi = 2000.0f;
    a.delxi = a.delyi = 1.0f;
    a.nci = 30;
    a.nri = 20;
    a.radiusi = 0.0f;
    a.izchani = 1;
    a.dvali = kDval;
    a.maxchn = 1;
    a.iglog = 1;
    a.nohead = 1;
    a.grdrot = 0.0f;
  }
  // Pointers and lengths are taken at call time, so a setup that reassigns out or dat still takes
  // effect, and the strings must outlive the call. The same a is reused on every run, so values
  // set for an earlier run, such as the datmin and datmax pointers, stay in force.
  int32_t run(const EngineVariant& v) {
    a.outfil = out.data();
    a.outfil_len = static_cast<int32_t>(out.size());
    a.datfil = dat.data();
    a.datfil_len = static_cast<int32_t>(dat.size());
    return minc_run(v, a);
  }
};

// rfind at position 0 is a prefix test for "~minc". Only the first match is reported as a failure,
// and false is returned so the caller's EXPECT_TRUE fails too.
bool no_scratch_left(const suite_test::TempDir& box) {
  for (const std::string& e : box.entries())
    if (e.rfind("~minc", 0) == 0) {
      ADD_FAILURE() << "left behind: " << e;
      return false;
    }
  return true;
}

// A parameter line: label from column 1, number ending at column 28, CR LF.
std::string line(const std::string& label, const std::string& number) {
  std::string l = label;
  // Pads the label with blanks so the number's last character lands in column 28. For example, " x
  // origin " (10 characters) with "1000.00" (7) is padded to 21, giving 28 characters plus CR LF,
  // 30 bytes. The MincLog offsets rely on every such line being 30 bytes.
  l.resize(28 - number.size(), ' ');
  return l + number + "\r\n";
}

// The tests use relative names and then compare box_.entries(), so each call works inside this
// fresh directory.
class MincEarlyEnd : public ::testing::TestWithParam<const EngineVariant*> {
 protected:
  const EngineVariant& v() const { return *GetParam(); }
  suite_test::TempDir box_{"minc", suite_test::kEnter};
};

INSTANTIATE_TEST_SUITE_P(Variants, MincEarlyEnd, ::testing::Values(&kKelvaneEngine, &kTorrinEngine),
                         [](const auto& p) { return std::string(p.param->name); });

// setup runs after the one valid datum is written and may replace the file, the names or the
// arguments.
struct EndCase {
  const char* name;
  int32_t ierr;
  void (*setup)(Call&);
};

TEST_P(MincEarlyEnd, EveryReachableEarlyEndLeavesNoScratchFile) {
  // The valid datum (1010, 2010) lies inside the grid's 1000..1029 by 2000..2019. (0, 0) and
  // (5000, 5000) lie outside it.
  const std::vector<EndCase> cases = {
      {"missing_data_file", -1100, [](Call&) { std::filesystem::remove("data.bin"); }},
      {"empty_data_file", -1002, [](Call&) { write_floats("data.bin", {}); }},
      {"all_points_outside", -1002,
       [](Call&) {
         write_floats("data.bin", {0, 0, 1, 5000, 5000, 2});
       }},
      {"all_points_null", -1002,
       [](Call&) {
         write_floats("data.bin", {1010, 2010, kDval});
       }},
      {"blank_data_name", -1000, [](Call& c) { c.dat = suite_test::name_buffer("", false); }},
      {"nul_first_data_name", -1000, [](Call& c) { c.dat = suite_test::name_buffer("", true); }},
      {"one_character_data_name", -1000,
       [](Call& c) { c.dat = suite_test::name_buffer("d", false); }},
      {"no_layout", -1001,
       [](Call& c) {
         // 100000 columns by 10 rows is a shape for which the test expects no block layout, ending
         // the call with -1001.
         c.a.nci = 100000;
         c.a.nri = 10;
       }},
      {"no_columns", -1001, [](Call& c) { c.a.nci = 0; }},
      {"too_many_channels", -1101, [](Call& c) { c.a.maxchn = 257; }},
      {"channel_zero", -1101, [](Call& c) { c.a.izchani = 0; }},
      {"channel_beyond_record", -1101, [](Call& c) { c.a.izchani = 2; }},
      {"rotated_no_extent", -1000,
       [](Call& c) {
         // One point gives the rotated lattice no extent in x or y, which ends the call with
         // -1000.
         c.a.grdrot = 30.0f;
         write_floats("data.bin", {1010, 2010, 5});
       }},
      {"rotated_missing_file", -1100,
       [](Call& c) {
         c.a.grdrot = 30.0f;
         std::filesystem::remove("data.bin");
       }},
      {"data_records_unwritable", -1100,
       [](Call&) { (void)::symlink("/dev/full", "~mincir.tmp"); }},
      {"radius_missing_file", -1100,
       [](Call& c) {
         // With a radius the call still gets as far as opening the data file, and ends there with
         // -1100.
         c.a.radiusi = 3.0f;
         std::filesystem::remove("data.bin");
       }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    write_floats("data.bin", {1010.0f, 2010.0f, 5.0f});
    Call call;
    c.setup(call);
    // Every early end must leave no ~minc file and no grid, and must still leave a log.
    EXPECT_EQ(call.run(v()), c.ierr);
    EXPECT_TRUE(no_scratch_left(box_));
    EXPECT_FALSE(std::filesystem::exists("out.grd"));
    EXPECT_TRUE(std::filesystem::exists("minc.log"));
    std::error_code ec;
    // error_code keeps the removal quiet when the link is already gone, so the next case starts
    // clean.
    std::filesystem::remove("~mincir.tmp", ec);
  }
}

TEST_P(MincEarlyEnd, LogHoldsTheLinesWrittenUpToTheEnd) {
  // 150 x 40 with a radius of 3 cells: two blocks, a mask grid; the data
  // file is missing, so the call ends when it would open it.
  Call call;
  call.a.nci = 150;
  call.a.nri = 40;
  call.a.radiusi = 3.0f;
  EXPECT_EQ(call.run(v()), -1100);
  std::string expect = line(" x origin ", "1000.00") + line(" y origin ", "2000.00");
  // Kelvane (one_cell_size false) logs the x and y cell sizes separately. Torrin logs a single
  // cell-size line.
  if (!v().one_cell_size) {
    expect += line(" x cell size ", "1.0000") + line(" y cell size ", "1.0000");
  } else {
    expect += line(" cell size ", "1.0000");
  }
  expect += line(" num columns  ", "150") + line(" num rows ", "40") + line(" z channel ", "1") +
            line(" max chan ", "1") + line(" search radius ", "3.000");
  // The rotation number ends in column 28 (kelvane) or 29 (torrin).
  expect +=
      v().one_cell_size ? " rotation angle         0.000\r\n" : " rotation angle        0.000 \r\n";
  // The totals are the grid plus a half window on each side: 150 + 2 * 3 = 156 and 40 + 2 * 3 =
  // 46.
  expect += line(" null data ", "-99999.000") + line(" half window ", "3") +
            line(" total columns ", "156") + line(" total rows ", "46") +
            line(" number tiers ", "1") + line(" sections/tier ", "2") +
            line(" columns/block ", "82") + line(" rows/block ", "44");
  EXPECT_EQ(read_file("minc.log"), expect);
  EXPECT_TRUE(no_scratch_left(box_));
}

// The log is read after each call, so the layout lines are written before the block limit is
// checked. An over-limit layout still logs rows/block and then ends with -2.
TEST_P(MincEarlyEnd, BlockLimit) {
  // Layouts found by the tiling: kelvane 2935 x 8647 -> 900 blocks,
  // 2839 x 8980 -> 901; torrin 910 x 8869 -> 600, 1000 x 8111 -> 608.
  const bool kel = !v().one_cell_size;
  // An empty data file makes an accepted layout end at the data stage with -1002, so no full solve
  // is run.
  write_floats("data.bin", {});
  Call ok;
  ok.a.nci = kel ? 2935 : 910;
  ok.a.nri = kel ? 8647 : 8869;
  EXPECT_EQ(ok.run(v()), -1002);  // accepted: the call goes on to the data
  EXPECT_NE(read_file("minc.log").find(line(" sections/tier ", kel ? "18" : "8")),
            std::string::npos);
  Call over;
  over.a.nci = kel ? 2839 : 1000;
  over.a.nri = kel ? 8980 : 8111;
  EXPECT_EQ(over.run(v()), -2);
  EXPECT_NE(read_file("minc.log").find(line(" rows/block ", kel ? "180" : "117")),
            std::string::npos);
  EXPECT_TRUE(no_scratch_left(box_));
}

TEST_P(MincEarlyEnd, UnwritableLogEndsTheCallBeforeAnythingElse) {
  // A directory in the log's place cannot be opened as the log. The call must then end with -1100
  // before creating any scratch file or grid.
  std::filesystem::create_directory("minc.log");
  write_floats("data.bin", {1010.0f, 2010.0f, 5.0f});
  Call call;
  EXPECT_EQ(call.run(v()), -1100);
  EXPECT_EQ(box_.entries(), (std::set<std::string>{"data.bin", "minc.log"}));
}

// Both runs share the directory, and the second log has no "radius used" line. So the log holds
// only the latest call, not an appended history.
TEST(MincLog, RadiusUsedOnlyWhenThisCallReducedTheWindow) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  Call call;
  call.a.nci = 1000;
  call.a.nri = 10;  // no layout fits: the call ends after the window lines
  call.a.radiusi = 200.0f;
  EXPECT_EQ(call.run(kKelvaneEngine), -1001);
  const std::string first = read_file("minc.log");
  // The last four lines are 4 * 30 bytes. 1208 = 1000 + 2 * 104 and 218 = 10 + 2 * 104, so the
  // radius of 200 was reduced to a half window of 104.
  EXPECT_EQ(first.substr(first.size() - 4 * 30),
            line(" half window ", "104") + line(" radius used ", "104.000") +
                line(" total columns ", "1208") + line(" total rows ", "218"));
  call.a.radiusi = 50.0f;
  EXPECT_EQ(call.run(kKelvaneEngine), -1001);
  const std::string second = read_file("minc.log");
  EXPECT_EQ(second.find(" radius used "), std::string::npos);
  EXPECT_EQ(
      second.substr(second.size() - 3 * 30),
      line(" half window ", "50") + line(" total columns ", "1100") + line(" total rows ", "110"));
  EXPECT_TRUE(no_scratch_left(box));
}

TEST(MincLog, ValuesOfTheCurrentCallAndTheWideYOrigin) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  Call call;
  call.a.maxchn = 3;
  call.a.izchani = 2;
  call.a.grdrot = -1.5f;
  call.a.yoi = -123456789.0f;
  call.a.delyi = 0.5f;
  EXPECT_EQ(call.run(kKelvaneEngine), -1100);  // no data file
  const std::string log = read_file("minc.log");
  EXPECT_EQ(log.substr(30, 30), line(" y origin ", "-123456788.48"));
  EXPECT_EQ(log.substr(90, 30), line(" y cell size ", "0.5000"));
  EXPECT_EQ(log.substr(180, 60), line(" z channel ", "2") + line(" max chan ", "3"));
  // The rotation line is the tenth, at 270, and is 31 bytes because of its trailing blank.
  EXPECT_EQ(log.substr(270, 31), " rotation angle       -1.500 \r\n");
}

TEST(MincNames, OutputAndDataNameRules) {
  struct Case {
    const char* name;
    std::string buf;
    bool kel_data_ok;
    std::string kel_out;
    bool tor_data_ok;
    std::string tor_out;
  };
  // Kelvane accepts a blank-padded data name and torrin does not. Neither accepts a blank,
  // one-character or NUL-first name, and output_name then falls back to "outfile.grd".
  const Case cases[] = {
      {"nul_terminated", std::string("abc\0  ", 6), true, "abc", true, "abc"},
      {"blank_padded", "abc   ", true, "abc", false, "outfile.grd"},
      {"all_blank", "      ", false, "outfile.grd", false, "outfile.grd"},
      {"one_character", "a     ", false, "outfile.grd", false, "outfile.grd"},
      {"nul_first", std::string("\0     ", 6), false, "outfile.grd", false, "outfile.grd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name;
    const int32_t len = static_cast<int32_t>(c.buf.size());
    EXPECT_EQ(data_name(c.buf.data(), len, false, name), c.kel_data_ok);
    EXPECT_EQ(data_name(c.buf.data(), len, true, name), c.tor_data_ok);
    std::array<char, kOutNameLen> out{};
    output_name(c.buf.data(), len, false, out);
    EXPECT_EQ(std::string(out.data()), c.kel_out);
    // The output buffer holds the name, a NUL, then blanks through index 255.
    EXPECT_EQ(out[c.kel_out.size() + 1], ' ');
    EXPECT_EQ(out[255], ' ');
    output_name(c.buf.data(), len, true, out);
    EXPECT_EQ(std::string(out.data()), c.tor_out);
  }
}

// Angles are folded into -45..45 and anything under 2 degrees in size becomes 0. So 91.9 folds to
// 1.9, giving 0; 46 gives -44; 135 gives 45; 270 gives 0.
TEST(MincRotation, NormalisedModulo90IntoPlusMinus45) {
  struct {
    float in, out;
  } cases[] = {{1.9f, 0.0f},    {91.9f, 0.0f},   {-178.5f, 0.0f}, {2.0f, 2.0f},
               {135.0f, 45.0f}, {-60.0f, 30.0f}, {45.0f, 45.0f},  {46.0f, -44.0f},
               {400.0f, 40.0f}, {-2.0f, -2.0f},  {0.0f, 0.0f},    {270.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(normalise_rotation(c.in), c.out) << c.in;
}

TEST(MincRotation, RotatedGridNeedsANulTerminatedDataName) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  write_floats("data.bin", {1010.0f, 2010.0f, 5.0f, 1020.0f, 2015.0f, 6.0f});
  Call call;
  call.a.grdrot = 30.0f;
  // Unrotated, kelvane accepts this blank-padded name (see the names test). With a rotation the
  // call ends with -1000.
  call.dat = suite_test::name_buffer("data.bin", false);
  EXPECT_EQ(call.run(kKelvaneEngine), -1000);
  EXPECT_TRUE(no_scratch_left(box));
}

// A successful call leaves the grid and the log only, also when it follows
// a failed call (no failure is carried over).
TEST(MincRun, SuccessLeavesTheGridAndTheLogOnly) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  std::vector<float> d;
  // 8 x 7 = 56 points, each a little off a node, with z = i + 2j.
  for (int j = 0; j < 20; j += 3)
    for (int i = 0; i < 30; i += 4)
      d.insert(d.end(), {1000.0f + static_cast<float>(i) + 0.3f,
                         2000.0f + static_cast<float>(j) + 0.2f, static_cast<float>(i + 2 * j)});
  write_floats("data.bin", d);
  for (const EngineVariant* v : {&kKelvaneEngine, &kTorrinEngine}) {
    SCOPED_TRACE(v->name);
    Call call;
    // Each engine gets its own header setting, yet both grids are expected to be 512 header bytes
    // plus 30 * 20 floats.
    call.a.nohead = v->one_cell_size ? 0 : 1;
    float mn = 0.0f, mx = 0.0f;
    call.a.datmin = &mn;
    call.a.datmax = &mx;
    ASSERT_EQ(call.run(*v), 0);
    EXPECT_EQ(box.entries(), (std::set<std::string>{"data.bin", "minc.log", "out.grd"}));
    const auto first = read_bytes("out.grd");
    EXPECT_EQ(first.size(), 512u + 30u * 20u * 4u);
    EXPECT_LT(mn, mx);
    std::filesystem::remove("data.bin");
    // A failed call on the same Call leaves no state behind: the next successful call writes a
    // grid of the same size.
    EXPECT_EQ(call.run(*v), -1100);
    write_floats("data.bin", d);
    ASSERT_EQ(call.run(*v), 0);
    EXPECT_EQ(read_bytes("out.grd").size(), first.size());
  }
}

TEST(MincRun, UnwritableGridFileIsAFailure) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  write_floats("data.bin", {1010.0f, 2010.0f, 5.0f, 1020.0f, 2015.0f, 6.0f});
  // The grid name is linked to a device that refuses data, so writing the grid fails. The call
  // must return -1100 and remove its scratch files.
  ASSERT_EQ(::symlink("/dev/full", "out.grd"), 0);
  Call call;
  EXPECT_EQ(call.run(kKelvaneEngine), -1100);
  EXPECT_TRUE(no_scratch_left(box));
}

}  // namespace
}  // namespace minc
