// The dialogue rows: argument k when given, else an empty line, the prompt
// and an answer of the row's style.
#include "common/dialogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/stop.h"
#include "tests/support/console_capture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using suite::Answer;
using suite::AnswerStyle;
using suite::Question;
using suite_test::CapturedConsole;

TEST(DialogueText, ArgumentOrPromptWithTheRowsStyle) {
  CapturedConsole cc({"arg one"}, "\n  typed  value\n second third\n");
  Answer a("left over");
  // Argument 1 is used without prompting, and ask returns its length, 7.
  EXPECT_EQ(suite::ask(cc.con, {1, " first : ", AnswerStyle::kFirstValue}, a), 7);
  EXPECT_EQ(a.trimmed(), "arg one");
  // Argument 2 is missing, so the prompt is written; the first input line is empty, which gives a
  // blank answer, and ask returns 0.
  EXPECT_EQ(suite::ask(cc.con, {2, " second : ", AnswerStyle::kWholeLine}, a), 0);
  EXPECT_TRUE(a.blank());
  // The whole-line style keeps the leading and inner blanks.
  suite::ask(cc.con, {2, " third : ", AnswerStyle::kWholeLine}, a);
  EXPECT_EQ(a.trimmed(), "  typed  value");
  // The first-value style takes only the first value of the line.
  suite::ask(cc.con, {3, " fourth : ", AnswerStyle::kFirstValue}, a);
  EXPECT_EQ(a.trimmed(), "second");
  // Only the three rows read from input wrote anything, each an empty line and then the prompt
  // without a line end.
  EXPECT_EQ(cc.out.str(), "\r\n second : \r\n third : \r\n fourth : ");
}

TEST(DialogueText, ASlashLeavesTheAnswerBlank) {
  // A slash ends the read before any value, so the earlier answer is replaced by a blank one.
  CapturedConsole cc({}, "/\n");
  Answer a("earlier");
  suite::ask(cc.con, {1, " name : ", AnswerStyle::kFirstValue}, a);
  EXPECT_TRUE(a.blank());
}

// One row of numbers asked with given arguments and typed input.
struct NumberCase {
  const char* name;
  AnswerStyle style;
  std::vector<std::string> args;
  const char* input;
  // Whether ask_numbers should report that every value came from arguments.
  bool from_arguments;
  // Expected values; the test starts both at -1, so -1 means left unchanged.
  float low, high;
  const char* out;
};

class DialogueNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DialogueNumbers, FromArgumentsOrTyped) {
  const NumberCase& c = GetParam();
  CapturedConsole cc(c.args, c.input);
  float low = -1.0f, high = -1.0f;
  // Row 2 with two values takes arguments 2 and 3, so "m" in argument 1 is never read.
  EXPECT_EQ(suite::ask_numbers(cc.con, {2, " limits : ", c.style}, {low, high}), c.from_arguments);
  EXPECT_EQ(low, c.low);
  EXPECT_EQ(high, c.high);
  EXPECT_EQ(cc.out.str(), c.out);
}

// Arguments are used only when all of them are present; otherwise both values are typed, on one
// line or several, and an empty field keeps the variable's value.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogueNumbers,
    ::testing::Values(
        NumberCase{"BothArguments", AnswerStyle::kValues, {"m", "10", "2e1"}, "", true, 10, 20, ""},
        // One of the two arguments is not enough: both are typed.
        NumberCase{"OneArgumentShort",
                   AnswerStyle::kValues,
                   {"m", "10"},
                   "3\n4\n",
                   false,
                   3,
                   4,
                   "\r\n limits : "},
        NumberCase{
            "TypedOnOneLine", AnswerStyle::kValues, {}, " 5, 6 \n", false, 5, 6, "\r\n limits : "},
        // A null keeps the value the variable had.
        NumberCase{"TypedNullKeepsValue",
                   AnswerStyle::kValues,
                   {},
                   ",8\n",
                   false,
                   -1,
                   8,
                   "\r\n limits : "},
        NumberCase{"WholeLineAnswer",
                   AnswerStyle::kWholeLine,
                   {},
                   "7 9\n",
                   false,
                   7,
                   9,
                   "\r\n limits : "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DialogueNumbers, FirstValueAnswerReadsOneNumber) {
  CapturedConsole cc({}, " 12.5  ignored\n");
  int32_t n = 0;
  float v = 0.0f;
  // ci supplies the integer as argument 1; cc has no arguments, so v is typed and the rest of its
  // line is ignored.
  CapturedConsole ci({"7"});
  EXPECT_TRUE(suite::ask_numbers(ci.con, {1, " n : ", AnswerStyle::kFirstValue}, {n}));
  EXPECT_EQ(n, 7);
  // False because the value was typed.
  EXPECT_FALSE(suite::ask_numbers(cc.con, {1, " v : ", AnswerStyle::kFirstValue}, {v}));
  EXPECT_EQ(v, 12.5f);
}

struct BadNumberCase {
  const char* name;
  std::vector<std::string> args;
  const char* input;
  AnswerStyle style;
  const char* line;
};

class DialogueBadNumber : public ::testing::TestWithParam<BadNumberCase> {};

// what() names unit 0 and file internal when the text came from an argument, and unit 5 and stdin
// when it was typed.
TEST_P(DialogueBadNumber, IsARunFailureNamingWhereItWasRead) {
  const BadNumberCase& c = GetParam();
  CapturedConsole cc(c.args, c.input);
  int32_t n = 0;
  try {
    suite::ask_numbers(cc.con, {1, " n : ", c.style}, {n});
    FAIL() << "no run-time failure";
  } catch (const suite::RunFailure& f) {
    EXPECT_STREQ(f.what(), c.line);
  }
}

// An integer row rejects 7.0 as a conversion error, while a blank argument or empty input is an
// end of file.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogueBadNumber,
    ::testing::Values(
        BadNumberCase{"RealForAnInteger",
                      {"7.0"},
                      "",
                      AnswerStyle::kFirstValue,
                      "run-time error: input conversion error (a value that is not a number of "
                      "its kind), unit 0, file internal"},
        BadNumberCase{"BlankAnswer",
                      {""},
                      "",
                      AnswerStyle::kFirstValue,
                      "run-time error: end of file during a read, unit 0, file internal"},
        BadNumberCase{"TypedText",
                      {},
                      "abc\n",
                      AnswerStyle::kValues,
                      "run-time error: input conversion error (a value that is not a number of "
                      "its kind), unit 5, file stdin"},
        BadNumberCase{"NoInput",
                      {},
                      "",
                      AnswerStyle::kFirstValue,
                      "run-time error: end of file during a read, unit 5, file stdin"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DialogueNumbers, ReadNumberFromAnAnswer) {
  float v = 0.0f;
  int32_t n = 0;
  // read_number reads from the answer's text, with surrounding blanks and exponent form allowed.
  suite::read_number(Answer(" -12.5e1 "), v);
  suite::read_number(Answer("7"), n);
  EXPECT_EQ(v, -125.0f);
  EXPECT_EQ(n, 7);
}

}  // namespace
