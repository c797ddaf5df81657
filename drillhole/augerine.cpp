/*
 * Samples a Tessel model at drill-hole positions. Eight answers, given on the command line or
 * asked in turn, name the mesh, model, position and output files, the header line count and the
 * 1-based columns that hold x, y and z. augerine_body loads and summarises the mesh before asking
 * the rest, and reads the model values only after every answer has passed its checks. sample then
 * copies each position to the output together with the value of the cell that holds it, or
 * kOutsideValue. run_program turns a stop or a run-time failure into the exit status.
 */
#include "drillhole/augerine.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <span>
#include <string_view>
#include <utility>

#include "common/console.h"
#include "common/dialogue.h"
#include "common/freeformat.h"
#include "common/mesh.h"
#include "common/stop.h"

namespace augerine {

namespace {

using suite::Answer;
using suite::AnswerStyle;
using suite::Console;
using suite::Question;

// Units named in run-time failure lines.
constexpr int32_t kUnitXyz = suite::kUnitFile + 2;
constexpr int32_t kUnitOut = suite::kUnitFile + 3;

// The inputs of the command line augerine mesh sus xyz nhead xloc yloc zloc
// out; every answer is the first value typed.

// An input file and the stop message when it is missing.
struct FileQuestion {
  Question name;
  // Passed to STOPMS when FILEEX reports the file absent; the tests expect it on standard error,
  // with status 0.
  std::string_view missing;
};

// The leading numbers 1 to 8 follow the order of the words in the usage line: mesh is 1 and out is
// 8.
constexpr FileQuestion kMeshQuestion{
    {1, " Enter name of the mesh file : ", AnswerStyle::kFirstValue}, " that file does not exist"};
constexpr FileQuestion kSusQuestion{
    {2, " Enter name of the sus data file : ", AnswerStyle::kFirstValue},
    " the model file does not exist"};
constexpr FileQuestion kXyzQuestion{
    {3, " Enter name of the xyz data file : ", AnswerStyle::kFirstValue},
    " the xyz file does not exist"};

// A column number and its two refusals.
struct ColumnQuestion {
  Question column;
  std::string_view not_positive;
  std::string_view too_large;
};

constexpr ColumnQuestion kXlocQuestion{
    {5, " Enter location of x coordinate : ", AnswerStyle::kFirstValue},
    " Location of x coordinate must be positive",
    " Location of x coordinate cannot be larger than 77"};
constexpr ColumnQuestion kYlocQuestion{
    {6, " Enter location of y coordinate : ", AnswerStyle::kFirstValue},
    " Location of y coordinate must be positive",
    " Location of y coordinate cannot be larger than 77"};
constexpr ColumnQuestion kZlocQuestion{
    {7, " Enter location of z coordinate : ", AnswerStyle::kFirstValue},
    " Location of z coordinate must be positive",
    " Location of z coordinate cannot be larger than 77"};
static_assert(kMaxColumns == 77, "the refusal texts name the column capacity");

constexpr Question kNheadQuestion{4, " Enter number of header lines : ", AnswerStyle::kFirstValue};
constexpr std::string_view kMsgNheadNegative = " Number of header lines cannot be negative";
constexpr Question kOutQuestion{8,
                                " Enter name of the output data file : ", AnswerStyle::kFirstValue};

// con.line writes its text as given, while FREEWR adds a leading blank, so the tests see two
// blanks before Command line usage.
void banner(Console& con) {
  con.line(" This program reads a Tessel mesh and model file");
  con.line(" and a drill-hole location file and writes out");
  con.line(" the model values at the specified locations");
  con.FREEWR({});
  con.FREEWR({" Command line usage : "});
  con.FREEWR({"   augerine mesh sus xyz nhead xloc yloc zloc out"});
  con.FREEWR({});
}

// Each file is checked as soon as it is named, so a missing file stops the run before any later
// question is asked.
void ask_input_file(Console& con, const FileQuestion& q, Answer& name) {
  suite::ask(con, q.name, name);
  if (!suite::FILEEX(name)) con.STOPMS(q.missing);
}

// A value that is not an integer, such as 1.5, is a run-time failure with status 2 in the tests,
// not a stop.
int32_t ask_integer(Console& con, const Question& q) {
  int32_t value = 0;
  suite::ask_numbers(con, q, {value});
  return value;
}

// Deliberate: a column beyond the line buffer is refused here, before any
// position line is read into it.
int32_t ask_column(Console& con, const ColumnQuestion& q) {
  const int32_t column = ask_integer(con, q.column);
  if (column <= 0) con.STOPMS(q.not_positive);
  // Column 77 is accepted and 78 refused, because line_values in sample holds at most kMaxColumns
  // values.
  if (column > kMaxColumns) con.STOPMS(q.too_large);
  return column;
}

void sample(Console& con, const suite::Mesh& mesh, const suite::Model& model,
            const Answer& xyz_name, const Answer& out_name, int32_t nhead, int32_t xloc,
            int32_t yloc, int32_t zloc) {
  suite::FileSource xyz(xyz_name, kUnitXyz);
  suite::TextOutput out(out_name, kUnitOut);
  out.FREEWR({"x,y,z,sus"});
  // Each header line is read as one record and discarded; asking for more header lines than the
  // file holds is an end-of-file run-time failure.
  for (int32_t h = 0; h < nhead; ++h) suite::FREERD(xyz, {});

  // n is the largest column, and each read takes exactly n values. With columns 2, 3 and 4, the
  // fifth word of a line is never read, and a line short of values is completed from the next
  // line.
  const int32_t n = std::max({xloc, yloc, zloc});
  std::array<float, kMaxColumns> values{};
  const std::span<float> line_values(values.data(), static_cast<size_t>(n));
  int32_t count = 0;
  while (!xyz.at_end()) {
    // Tolerant: the end of the file or a value that is not a real ends the
    // sampling quietly.
    const suite::ReadResult r = suite::FREERD(xyz, {line_values}, suite::ReadMode::kTolerant);
    if (r.status == suite::ReadStatus::kEndOfInput || r.status == suite::ReadStatus::kBadValue)
      break;
    const float x = values[static_cast<size_t>(xloc - 1)];
    const float y = values[static_cast<size_t>(yloc - 1)];
    const float z = values[static_cast<size_t>(zloc - 1)];
    // count numbers every point read, outside points included, and feeds both the console messages
    // and the progress lines.
    ++count;

    float value = kOutsideValue;
    // outside_test reports only the first axis it finds outside, testing x, then y, then z, and a
    // point on the outer edge counts as outside.
    switch (outside_test(mesh, x, y, z)) {
      case Outside::kX:
        con.FREEWR({" x value outside mesh : ", count, x});
        break;
      case Outside::kY:
        con.FREEWR({" y value outside mesh : ", count, y});
        break;
      case Outside::kZ:
        con.FREEWR({" z value outside mesh : ", count, z});
        break;
      case Outside::kInside: {
        const Cell c = find_cell(mesh, x, y, z);
        // In the tests, a cell value of 0.001 is written as 1000.000.
        value = model(c.i, c.j, c.k) * kValueScale;
        break;
      }
    }
    out.FREEWR({x, y, z, value});
    // With 2500 points, the tests see progress lines at 1000 and 2000.
    if (count % kProgressEvery == 0) con.FREEWR({" processed : ", count});
  }
  out.close();
}

void augerine_body(Console& con) {
  banner(con);

  Answer mesh_name;
  ask_input_file(con, kMeshQuestion, mesh_name);
  suite::Mesh mesh;
  suite::Model model;
  suite::load_mesh_one_pass(con, mesh_name, mesh, model, suite::kAnyMesh);
  augerine::print_mesh_summary(con, mesh);

  Answer sus_name, xyz_name, out_name;
  ask_input_file(con, kSusQuestion, sus_name);
  ask_input_file(con, kXyzQuestion, xyz_name);
  const int32_t nhead = ask_integer(con, kNheadQuestion);
  if (nhead < 0) con.STOPMS(kMsgNheadNegative);
  const int32_t xloc = ask_column(con, kXlocQuestion);
  const int32_t yloc = ask_column(con, kYlocQuestion);
  const int32_t zloc = ask_column(con, kZlocQuestion);
  suite::ask(con, kOutQuestion, out_name);

  // A model with fewer values than cells is an end-of-file run-time failure here, after every
  // answer has been checked.
  suite::load_model_strict(sus_name, model);
  sample(con, mesh, model, xyz_name, out_name, nhead, xloc, yloc, zloc);
}

}  // namespace

// Returns 0 when the run finishes or stops and 2 on a run-time failure, as the tests expect.
int run(std::istream& in, std::ostream& out, std::ostream& err, std::vector<std::string> args) {
  Console con(in, out, err, std::move(args));
  return suite::run_program(con, [&] { augerine_body(con); });
}

}  // namespace augerine

int augerine_main(int argc, char** argv) {
  return augerine::run(std::cin, std::cout, std::cerr, suite::Console::arguments(argc, argv));
}
