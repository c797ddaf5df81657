// brimlet run as a program (build/bin/brimlet) in a private temporary
// directory: the fill cases on small meshes, the written layout, the
// overwrite dialogue, a stop and a run-time failure with their exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::crlf_lines;
using suite_test::file_exists;
using suite_test::read_file;
using suite_test::RunResult;
using suite_test::write_file;

struct FillCase {
  const char* name;
  std::string mesh;
  std::vector<std::string> model;   // values in file order
  std::vector<std::string> limits;  // xmin xmax ymin ymax zmin zmax val
  std::vector<std::string> expect;  // written lines
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class BrimletProgram : public ::testing::Test {
 protected:
  // A run that does not end within the limit is killed and reported.
  RunResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return suite_test::run_program(suite_test::program_path("brimlet"), args, input, dir_.path(),
                                   std::chrono::seconds(20));
  }
  std::string at(const std::string& name) const { return dir_.file(name); }

  suite_test::TempDir dir_{"brimlet_prog"};
};

class BrimletFill : public BrimletProgram, public ::testing::WithParamInterface<FillCase> {};

std::string lines_of(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + "\n";
  return s;
}

constexpr const char* kZero = "  0.000000E+00";
constexpr const char* kFive = "  0.500000E+01";
constexpr const char* kMinusOne = " -0.100000E+01";

TEST_P(BrimletFill, WritesTheFilledModel) {
  const FillCase& c = GetParam();
  write_file(at("mesh.msh"), c.mesh);
  write_file(at("in.den"), lines_of(c.model));
  std::vector<std::string> args = {"mesh.msh", "in.den", "out.den"};
  args.insert(args.end(), c.limits.begin(), c.limits.end());
  const RunResult r = run(args);
  ASSERT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string expect;
  for (const auto& line : c.expect) expect += line + "\r\n";
  EXPECT_EQ(read_file(at("out.den")), expect);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrimletFill,
    ::testing::Values(
        // Columns 99.5-100.5, 100.5-101.5, 101.5-103.5 with xmin 100: the
        // first reaches only 0.5 past xmin and stays 0.0.
        FillCase{"column_half_unit_past_xmin",
                 "3 1 1\n99.5 0.0 0.0\n1.0 1.0 2.0\n10.0\n10.0\n",
                 {"1.0", "1.0", "1.0"},
                 {"100", "200", "0", "10", "-10", "0", "5"},
                 {kZero, kFive, kFive}},
        // Columns 99-101, 101-103 with xmin 100: the first reaches 1.0 past it.
        FillCase{"column_one_unit_past_xmin",
                 "2 1 1\n99.0 0.0 0.0\n2*2.0\n10.0\n10.0\n",
                 {"1.0", "1.0"},
                 {"100", "200", "0", "10", "-10", "0", "5"},
                 {kFive, kFive}},
        // The box equal to the mesh extent: every cell but those of the
        // 0.5-wide first column; the negative cell inside stays.
        FillCase{"box_equal_to_extent",
                 "3 1 2\n0.0 0.0 0.0\n0.5 2.0 2.0\n2.0\n2.0 2.0\n",
                 {"1", "1", "1", "-1.0", "0", "3"},
                 {"0", "4.5", "0", "2", "-4", "0", "0.05"},
                 {kZero, kZero, "  0.500000E-01", kMinusOne, "  0.500000E-01", "  0.500000E-01"}},
        // xmax on the west edge is accepted and fills nothing; negative cells
        // keep their value, the others become 0.0.
        FillCase{"xmax_on_west_edge",
                 "2 1 1\n0.0 0.0 0.0\n2*2.0\n2.0\n2.0\n",
                 {"-1", "123.456"},
                 {"-10", "0", "0", "2", "-2", "0", "7"},
                 {kMinusOne, kZero}},
        // A negative fill value is written like any other; negative cells keep
        // their own value inside the box too.
        FillCase{"negative_value",
                 "2 1 1\n0.0 0.0 0.0\n2*2.0\n2.0\n2.0\n",
                 {"-0.5", "0.0"},
                 {"0", "4", "0", "2", "-2", "0", "-123.456"},
                 {" -0.500000E+00", " -0.123456E+03"}}),
    [](const ::testing::TestParamInfo<FillCase>& i) { return std::string(i.param.name); });

const std::string kMesh = "2 2 2\n0.0 0.0 0.0\n2*10.0\n2*10.0\n2*10.0\n";
const std::string kModel = "8*1.0\n";

// The replaced output keeps its mode, and nothing else is left beside it.
TEST_F(BrimletProgram, AllTenArgumentsAskNothingAndReplaceAnExistingOutput) {
  write_file(at("mesh.msh"), kMesh);
  write_file(at("in.den"), kModel);
  write_file(at("out.den"), "old\n");
  ASSERT_EQ(::chmod(at("out.den").c_str(), 0640), 0);
  const RunResult r =
      run({"mesh.msh", "in.den", "out.den", "0", "20", "0", "20", "-20", "0", "0.05"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Enter"), std::string::npos);
  EXPECT_EQ(r.out.find("overwrite"), std::string::npos);
  const std::vector<std::string> lines = crlf_lines(read_file(at("out.den")));
  EXPECT_EQ(lines, std::vector<std::string>(8, "  0.500000E-01"));
  struct stat st {};
  ASSERT_EQ(::stat(at("out.den").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_.entries(), (std::set<std::string>{"mesh.msh", "in.den", "out.den"}));
}

TEST_F(BrimletProgram, OverwriteDialogueEmptyAnswerAsksAgainAndYReplaces) {
  write_file(at("mesh.msh"), kMesh);
  write_file(at("in.den"), kModel);
  write_file(at("out.den"), "old\n");
  const RunResult r = run({"mesh.msh", "in.den"}, "out.den\n\nout.den\nY\n0 20\n0 20\n-20 0\n2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string ask = " Enter name of output susceptability file : ";
  const std::string question = " The specified file already exists, overwrite [n] : ";
  // name, question (no), empty line, name again, question (yes).
  const std::string expect_seq = "\r\n" + ask + question + "\r\n" + ask + question + "\r\n";
  EXPECT_NE(r.out.find(expect_seq), std::string::npos) << r.out;
  EXPECT_EQ(crlf_lines(read_file(at("out.den"))), std::vector<std::string>(8, "  0.200000E+01"));
}

// Runs that end early: a stop (status 0, its message on standard error) or a
// run-time failure (status 2, its diagnostic on standard error), no output.
struct EndCase {
  const char* name;
  std::string model;
  std::vector<std::string> args;
  std::string input;
  int status;
  const char* err;  // the one line on standard error, without its CR LF
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class BrimletEnd : public BrimletProgram, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BrimletEnd, OneLineOnStandardErrorAndNoOutput) {
  const EndCase& c = GetParam();
  write_file(at("mesh.msh"), kMesh);
  write_file(at("in.den"), c.model);
  const RunResult r = run(c.args, c.input);
  ASSERT_TRUE(r.exited) << (r.timed_out ? "timed out" : "signal");
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, std::string(c.err) + "\r\n");
  EXPECT_EQ(r.out.find(c.err), std::string::npos);
  EXPECT_FALSE(file_exists(at("out.den")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrimletEnd,
    ::testing::Values(
        EndCase{"invalid_limits",
                kModel,
                {"mesh.msh", "in.den", "out.den", "10", "10", "0", "20", "-20", "0", "1"},
                "",
                0,
                " x limits are invalid"},
        // From the arguments a refused pair would be read again unchanged for
        // ever: the run stops instead.
        EndCase{"limits_beyond_the_mesh_from_arguments",
                kModel,
                {"mesh.msh", "in.den", "out.den", "0", "20", "0", "20", "5", "9", "1"},
                "",
                0,
                " minimum z is larger than mesh z limit"},
        EndCase{"short_model",
                "7*1.0\n",
                {"mesh.msh", "in.den", "out.den", "0", "20", "0", "20", "-20", "0", "1"},
                "",
                2,
                "run-time error: end of file during a read, unit 11, file in.den"},
        EndCase{"end_of_input_in_the_dialogue",
                kModel,
                {"mesh.msh", "in.den", "out.den"},
                "0 20\n",
                2,
                "run-time error: end of file during a read, unit 5, file stdin"},
        EndCase{"limit_not_a_number",
                kModel,
                {"mesh.msh", "in.den", "out.den", "0", "x20", "0", "20", "-20", "0", "1"},
                "",
                2,
                "run-time error: input conversion error (a value that is not a number of its "
                "kind), unit 0, file internal"}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

}  // namespace
