// kelvane's start-up: banner, usage, the nine inputs from arguments or
// prompts, the mesh summary and the checks of the inputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/kelvane_main.h"
#include "tests/support/console_capture.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::CapturedConsole;
using suite_test::read_file;
using suite_test::write_file;

// Example files are found through SUITE_SOURCE_DIR, which the build defines; SetUp copies them
// into each test's fresh directory so that every run reads and writes relative names there.
const std::string kExamples = std::string(SUITE_SOURCE_DIR) + "/examples/";

// The banner is expected byte for byte with CRLF line ends. The usage line lists the nine
// arguments in the order that args9 builds them. A run whose mesh file is missing prints this text
// and nothing more.
const std::string kBanner =
    " This program reads a Tessel mesh and model file and\r\n"
    " converts it to a Corvane grid. The output grids\r\n"
    " can be generated along x, y or z coordinates\r\n"
    "\r\n"
    "  Command line usage : \r\n"
    "   torrin mesh model order start end increment cell dataout nn\r\n"
    "\r\n";

// Summary of examples/mesh.msh.
const std::string kSummary =
    "  limits of mesh\r\n"
    "  x mesh range :    4350.000       4750.000    \r\n"
    "  y mesh range :    7350.000       7650.000    \r\n"
    "  z mesh range :    350.0000       50.00000    \r\n"
    "\r\n"
    "  x cell size :    25.00000    \r\n"
    "  y cell size :    25.00000    \r\n"
    "  z cell size :    25.00000    \r\n"
    "\r\n"
    "  x cell count :           22\r\n"
    "  y cell count :           18\r\n"
    "  z cell count :           13\r\n"
    "\r\n";

// Output of a run that loaded the example mesh and asked no question. Each rejection message or
// prompt is appended after it. The summary gives the z range top first (350, then 50) and a 22 x
// 18 x 13 cell grid.
const std::string kHead = kBanner + kSummary;

// A working directory with the example mesh and model, a square mesh whose x
// and y ranges overlap (150 to 200 on both axes), and model files of
// assorted names.
class KelvaneStart : public testing::Test {
 protected:
  // The dir member is constructed, and enters its temporary directory, before SetUp runs, so the
  // copies and writes land in a directory that is empty at the start of every test.
  void SetUp() override {
    std::filesystem::copy_file(kExamples + "mesh.msh", "mesh.msh");
    std::filesystem::copy_file(kExamples + "model_sus.den", "model_sus.den");
    // The traverse cases read this mesh because both their coordinates, 190 and 160, must lie
    // inside the x range and also inside the y range; only this file's overlapping ranges allow
    // that.
    write_file("sq.msh", "6 6 5\n0 0 100\n100 50 2*25 50 100\n100 50 2*25 50 100\n3*20 40 80\n");
    // These names differ only in case and in where "sus" or "mag" appear, for
    // SusceptibilityByModelFileName. On POSIX the backslashes in one entry are part of a single
    // file name in the directory, not path separators.
    for (const char* name :
         {"plain.den", "Sus.den", "Mag.den", "x_MAG.den", "c:\\susan\\model.den", "magSUS"})
      write_file(name, "1\n");
  }

  // Holds the status from run_program, the captured standard output and standard error, and the
  // run state that kelvane_start filled in.
  struct Outcome {
    int status;
    std::string out, err;
    kelvane::KelvaneRun run;
  };

  // kelvane_start on a captured console.
  static Outcome start(std::vector<std::string> args, std::string input = {}) {
    // The strings stand in for the command-line arguments, and the input text is what the program
    // reads as standard input.
    CapturedConsole cc(std::move(args), std::move(input));
    Outcome o;
    // The lambda fills o.run by reference, so the run state can be checked even when the program
    // stops early. The tests expect status 0 for a normal end or a rejection, and 2 for a run-time
    // failure.
    o.status = suite::run_program(cc.con, [&] { kelvane::kelvane_start(cc.con, o.run); });
    o.out = cc.out.str();
    o.err = cc.err.str();
    return o;
  }

  // Declared with kEnter, so each test runs inside its own temporary directory.
  suite_test::TempDir dir{"kelvane_start", suite_test::kEnter};
};

// Returns the nine arguments in the order the program takes them: mesh, model, order, start, end,
// increment, cell, output name, style. The output name is always "sect". For example, args9("x",
// "4400", "4600", "100") gives {"mesh.msh", "model_sus.den", "x", "4400", "4600", "100", "25",
// "sect", "0"}.
std::vector<std::string> args9(const char* order, const char* s, const char* e, const char* inc,
                               const char* cell = "25", const char* style = "0",
                               const char* mesh = "mesh.msh", const char* model = "model_sus.den") {
  return {mesh, model, order, s, e, inc, cell, "sect", style};
}

// Every input comes from the arguments, so the output is exactly the banner and the summary, with
// no prompt.
TEST_F(KelvaneStart, AllNineArgumentsAskNothing) {
  const Outcome o = start(args9("x", "4400", "4600", "100"));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kHead);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.run.MARG, 9);
  // The name buffers are fixed-length and padded, so they are compared after trimming.
  EXPECT_EQ(o.run.MESHF.trimmed(), "mesh.msh");
  EXPECT_EQ(o.run.FILOUT.trimmed(), "sect");
  EXPECT_EQ(o.run.XSTART, 4400.0f);
  EXPECT_EQ(o.run.XEND, 4600.0f);
  EXPECT_EQ(o.run.XINC, 100.0f);
  EXPECT_EQ(o.run.GCELL, 25.0f);
  EXPECT_EQ(o.run.ISTYLE, 0);
  // True here because the model name contains lower-case "sus"; SusceptibilityByModelFileName
  // covers the other spellings.
  EXPECT_TRUE(o.run.ISMAG);
  // 22 matches the x cell count in the summary, and the model holds 22 * 18 * 13 = 5148 values,
  // one per cell.
  EXPECT_EQ(o.run.mesh.MX, 22);
  EXPECT_EQ(o.run.model.values().size(), 22u * 18u * 13u);
}

// A rejected input: its message, exit status 0, nothing asked after it.
struct Rejection {
  const char* name;
  std::vector<std::string> args;
  // An empty string, unlike nullptr, means the summary was printed and nothing followed it on
  // standard output.
  const char* out_after_head;  // nullptr: the banner only (the mesh is not loaded)
  const char* err;
};

// Combines the file fixture with a Rejection parameter, so each case runs in its own fresh
// directory.
class Rejected : public KelvaneStart, public testing::WithParamInterface<Rejection> {};

// Every rejection ends the run with status 0. The missing-file message goes to standard error, and
// every other message goes to standard output after the summary.
TEST_P(Rejected, MessageAndStatusZero) {
  const Rejection& c = GetParam();
  const Outcome o = start(c.args);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, c.out_after_head == nullptr ? kBanner : kHead + c.out_after_head);
  EXPECT_EQ(o.err, c.err);
}

// The mesh spans x 4350..4750, y 7350..7650 and z 50..350. Start 4751 lies just east of the mesh,
// 400..500 lies above it, and -100..49 lies just below it. "X" counts as x, and "q" counts as z.
// For "t" and "T" the start is an x and the end is a y. In the case where both lie outside the
// mesh, only the x message appears, so x is checked first. The two-argument missing_model case
// stops before any question is asked.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Rejected,
    testing::Values(
        Rejection{"missing_mesh", {"nothere.msh"}, nullptr, " that file does not exist\r\n"},
        Rejection{
            "missing_model", {"mesh.msh", "nothere.den"}, "", " that file does not exist\r\n"},
        Rejection{"cell_zero", args9("x", "4400", "4600", "100", "0"),
                  "  the cell size must be positive\r\n", ""},
        Rejection{"cell_negative", args9("x", "4400", "4600", "100", "-25"),
                  "  the cell size must be positive\r\n", ""},
        Rejection{"x_outside", args9("x", "0", "100", "10"),
                  "  The specified x coordinate limits are not within the mesh\r\n", ""},
        Rejection{"x_beyond_east", args9("X", "4751", "5000", "10"),
                  "  The specified x coordinate limits are not within the mesh\r\n", ""},
        Rejection{"y_outside", args9("y", "4400", "4600", "10"),
                  "  The specified y coordinate limits are not within the mesh\r\n", ""},
        Rejection{"z_above", args9("z", "400", "500", "10"),
                  "  The specified z coordinate limits are not within the mesh\r\n", ""},
        Rejection{"z_below_range", args9("q", "-100", "49", "10"),
                  "  The specified z coordinate limits are not within the mesh\r\n", ""},
        Rejection{"traverse_x", args9("t", "4000", "7400", "30"),
                  "  The specified traverse x coordinate is not within the mesh\r\n", ""},
        Rejection{"traverse_y", args9("T", "4400", "7000", "30"),
                  "  The specified traverse y coordinate is not within the mesh\r\n", ""},
        Rejection{"traverse_x_tested_first", args9("t", "4000", "7000", "30"),
                  "  The specified traverse x coordinate is not within the mesh\r\n", ""},
        Rejection{"increment_zero", args9("x", "4400", "4600", "0"),
                  "  the increment value must be non-zero\r\n", ""},
        Rejection{"style_out_of_range", args9("x", "4400", "4600", "100", "25", "2"),
                  "  the gridding style flag must be 0 or 1\r\n", ""},
        Rejection{"style_negative", args9("x", "4400", "4600", "100", "25", "-1"),
                  "  the gridding style flag must be 0 or 1\r\n", ""}),
    [](const testing::TestParamInfo<Rejection>& p) { return std::string(p.param.name); });

// Accepted inputs and what the run holds afterwards.
struct Accepted {
  const char* name;
  std::vector<std::string> args;
  float xstart, xend, xinc;
  const char* mshord;
  int32_t istyle;
  const char* out_tail;  // how the console output ends
};

// Combines the file fixture with an Accepted parameter, so each case runs in a fresh directory.
class AcceptedInputs : public KelvaneStart, public testing::WithParamInterface<Accepted> {};

// With an empty out_tail, the check only requires the output to end with a blank line, which is
// the summary's own ending; any note must come right after it.
TEST_P(AcceptedInputs, RunHoldsTheCheckedValues) {
  const Accepted& c = GetParam();
  const Outcome o = start(c.args);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.run.XSTART, c.xstart);
  EXPECT_EQ(o.run.XEND, c.xend);
  EXPECT_EQ(o.run.XINC, c.xinc);
  EXPECT_EQ(o.run.MSHORD.trimmed(), c.mshord);
  EXPECT_EQ(o.run.ISTYLE, c.istyle);
  EXPECT_TRUE(o.out.ends_with(std::string("\r\n\r\n") + c.out_tail)) << o.out;
}

// For an x, y or z order, a start above the end is exchanged and a negative increment keeps only
// its size. A start or end that only touches the mesh edge (4350) passes. A blank order is stored
// as "z"; "q" is stored as given but is exchanged like z. For exactly "t", the point is not
// exchanged and a negative azimuth stays negative. "tx" is exchanged, and its traverse check
// passes only because sq.msh covers 150..200 on both axes. Style 1 with a traverse comes back as
// 0, with a note.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AcceptedInputs,
    testing::Values(
        Accepted{"start_after_end_exchanged", args9("x", "4600", "4400", "100"), 4400, 4600, 100,
                 "x", 0, ""},
        Accepted{"x_touching_the_range", args9("x", "0", "4350", "100"), 0, 4350, 100, "x", 0, ""},
        Accepted{"negative_increment_steps_by_its_magnitude", args9("y", "7400", "7600", "-50"),
                 7400, 7600, 50, "y", 0, ""},
        Accepted{"blank_order_is_z", args9("", "100", "300", "25"), 100, 300, 25, "z", 0, ""},
        Accepted{"other_letter_is_z", args9("q", "300", "100", "25"), 100, 300, 25, "q", 0, ""},
        Accepted{"nearest_neighbour", args9("z", "100", "300", "25", "25", "1"), 100, 300, 25, "z",
                 1, ""},
        Accepted{"traverse_point_not_exchanged", args9("t", "190", "160", "45", "5", "0", "sq.msh"),
                 190, 160, 45, "t", 0, ""},
        Accepted{"traverse_azimuth_kept_negative", args9("t", "4400", "7400", "-30"), 4400, 7400,
                 -30, "t", 0, ""},
        Accepted{"tx_exchanged_then_traverse_check",
                 args9("tx", "190", "160", "45", "5", "0", "sq.msh"), 160, 190, 45, "tx", 0, ""},
        Accepted{"no_nearest_neighbour_for_traverse", args9("t", "4400", "7400", "30", "25", "1"),
                 4400, 7400, 30, "t", 0,
                 "  nearest neighbour is not available for traverse sections\r\n"}),
    [](const testing::TestParamInfo<Accepted>& p) { return std::string(p.param.name); });

// Lower-case "sus", upper-case "MAG" and "magSUS" anywhere in the name set ISMAG; "Sus", "Mag" and
// a name without either do not. A path-like name is judged as text too.
TEST_F(KelvaneStart, SusceptibilityByModelFileName) {
  struct Row {
    const char* name;
    bool ismag;
  };
  const Row rows[] = {{"model_sus.den", true}, {"c:\\susan\\model.den", true}, {"x_MAG.den", true},
                      {"magSUS", true},        {"plain.den", false},           {"Sus.den", false},
                      {"Mag.den", false}};
  for (const Row& r : rows) {
    // The same fixture directory serves every row, and each call to start builds a fresh run
    // state.
    const Outcome o = start(args9("x", "4400", "4600", "100", "25", "0", "mesh.msh", r.name));
    EXPECT_EQ(o.status, 0) << r.name;
    EXPECT_EQ(o.run.ISMAG, r.ismag) << r.name;
  }
}

// The output-name argument is 100 characters long; FILOUT keeps the first 80 of them.
TEST_F(KelvaneStart, LongArgumentIsCutAt80) {
  std::vector<std::string> args = args9("x", "4400", "4600", "100");
  args[7] = std::string(100, 'o');
  const Outcome o = start(args);
  EXPECT_EQ(o.run.FILOUT.view(), std::string(80, 'o'));
}

// After three arguments, the six remaining values are asked for. The blank line is skipped while
// reading the increment, so 100 becomes XINC. Only "sect" is kept of the output-name line. Each
// prompt begins with a line end and has none after it, and the answers are not echoed, so the
// prompts run together.
TEST_F(KelvaneStart, PromptsAfterThreeArguments) {
  const Outcome o =
      start({"mesh.msh", "model_sus.den", "x"}, "4400\n4600\n\n100\n25\nsect 'ignored'\n0\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kHead +
                       "\r\n Enter the start coordinate :"
                       "\r\n Enter the end coordinate :"
                       "\r\n Enter the coordinate increment :"
                       "\r\n Enter the grid cell size :"
                       "\r\n Enter name of the output data file : "
                       "\r\n Enter the gridding style flag (0=minc, 1=nearest neighbour) : ");
  EXPECT_EQ(o.run.XINC, 100.0f);
  EXPECT_EQ(o.run.FILOUT.trimmed(), "sect");
}

// Without arguments, the mesh name is asked first, and the summary is printed as soon as the mesh
// has loaded, before the model question. "T" then brings the traverse wording.
TEST_F(KelvaneStart, EveryQuestionAskedWithoutArguments) {
  const Outcome o = start({}, "mesh.msh\nmodel_sus.den\nT\n4400\n7400\n30\n25\nsect\n0\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, kBanner + "\r\n Enter name of the mesh file : " + kSummary +
                       "\r\n Enter name of the inverted model file : "
                       "\r\n Output mesh ordered by t, x, y or [z] :"
                       "\r\n Enter the x coordinate of the traverse :"
                       "\r\n Enter the y coordinate of the traverse :"
                       "\r\n Enter the azimuth of the traverse :"
                       "\r\n Enter the grid cell size :"
                       "\r\n Enter name of the output data file : "
                       "\r\n Enter the gridding style flag (0=minc, 1=nearest neighbour) : ");
}

// Only an order of exactly "t" or "T" gets the traverse questions; "tx" and "x" get the start and
// end wording. The same answers serve all four orders.
TEST_F(KelvaneStart, TraverseWordingOnlyForExactlyT) {
  for (const char* order : {"t", "T", "tx", "x"}) {
    const Outcome o = start({"mesh.msh", "model_sus.den", order}, "4400\n7400\n30\n25\nsect\n0\n");
    const bool traverse_words = std::string(order) == "t" || std::string(order) == "T";
    EXPECT_EQ(o.out.find(" Enter the x coordinate of the traverse :") != std::string::npos,
              traverse_words)
        << order;
    EXPECT_EQ(o.out.find(" Enter the start coordinate :") != std::string::npos, !traverse_words)
        << order;
  }
}

// The cell-size message follows the cell-size prompt on the same line, because prompts end without
// a line end. The output-name question never comes, and the status is still 0.
TEST_F(KelvaneStart, ZeroCellSizeStopsBeforeTheOutputName) {
  const Outcome o = start({"mesh.msh", "model_sus.den"}, "x\n4400\n4600\n100\n0\nsect\n0\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(o.out.ends_with(" Enter the grid cell size :  the cell size must be positive\r\n"))
      << o.out;
  EXPECT_EQ(o.out.find("output data file"), std::string::npos);
}

// The start argument is converted only after the mesh is loaded and the summary is printed. A
// value that is not a number gives status 2 and one error line naming an internal file.
TEST_F(KelvaneStart, NotANumberIsARunTimeFailure) {
  const Outcome o = start(args9("x", "44x0", "4600", "100"));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, kHead);
  EXPECT_EQ(o.err,
            "run-time error: input conversion error (a value that is not a number of its kind), "
            "unit 0, file internal\r\n");
}

// One answer for six questions: end of input during the next read gives status 2 and an error
// naming standard input.
TEST_F(KelvaneStart, EndOfInputWhileAskingIsARunTimeFailure) {
  const Outcome o = start({"mesh.msh", "model_sus.den", "x"}, "4400\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "run-time error: end of file during a read, unit 5, file stdin\r\n");
}

// The real program as a subprocess, in a fresh directory.
class KelvaneProgram : public testing::Test {
 protected:
  // Returns -1 when the subprocess did not exit normally, so such a run fails any check against 0
  // or 2. The out and err members keep the latest run's streams.
  int run(const std::vector<std::string>& args, const std::string& input = {}) {
    const suite_test::RunResult r =
        suite_test::run_program(suite_test::program_path("kelvane"), args, input);
    out = r.out;
    err = r.err;
    return r.exited ? r.status : -1;
  }
  // True when every line feed follows a carriage return; a line feed at position 0 fails, and an
  // empty string passes.
  static bool crlf_only(const std::string& s) {
    for (size_t n = 0; n < s.size(); ++n)
      if (s[n] == '\n' && (n == 0 || s[n - 1] != '\r')) return false;
    return true;
  }
  suite_test::TempDir dir{"kelvane_start", suite_test::kEnter};
  std::string out, err;
  // Absolute paths, so the subprocess finds the example files from inside the fresh temporary
  // directory.
  const std::string mesh = kExamples + "mesh.msh";
  const std::string model = kExamples + "model_sus.den";
};

// Equal start and end at 4550 with style 1 make the run go on past start-up, so only the beginning
// of the output is compared. The error text is printed if the status is wrong.
TEST_F(KelvaneProgram, NineArgumentsPrintBannerUsageAndSummary) {
  EXPECT_EQ(run({mesh, model, "x", "4550", "4550", "100", "25", "sect", "1"}), 0) << err;
  EXPECT_TRUE(out.starts_with(kHead)) << out;
  EXPECT_TRUE(crlf_only(out));
  EXPECT_TRUE(crlf_only(err));
}

// Two prompts appear with nothing between them but the second prompt's leading line end.
TEST_F(KelvaneProgram, PromptsWithoutLineEnd) {
  run({mesh, model, "x"}, "4550\n4550\n100\n25\nsect\n1\n");
  EXPECT_TRUE(
      out.starts_with(kHead + "\r\n Enter the start coordinate :\r\n Enter the end coordinate :"))
      << out;
  EXPECT_TRUE(crlf_only(out));
}

// Two runs in the same directory; out and err are overwritten by the second run.
TEST_F(KelvaneProgram, RejectionsEndWithStatusZero) {
  EXPECT_EQ(run({"nothere.msh"}), 0);
  EXPECT_EQ(out, kBanner);
  EXPECT_EQ(err, " that file does not exist\r\n");
  EXPECT_EQ(run({mesh, model, "x", "4550", "4550", "0", "25", "sect", "0"}), 0);
  EXPECT_EQ(out, kHead + "  the increment value must be non-zero\r\n");
  EXPECT_EQ(err, "");
}

// A bad start value with only four arguments fails during conversion, before any question is
// asked.
TEST_F(KelvaneProgram, FailedReadGivesOneErrorLineAndStatus2) {
  EXPECT_EQ(run({mesh, model, "x", "abc"}), 2);
  EXPECT_EQ(out, kHead);
  EXPECT_EQ(err,
            "run-time error: input conversion error (a value that is not a number of its kind), "
            "unit 0, file internal\r\n");
}

}  // namespace
