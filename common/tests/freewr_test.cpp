// Free-format output lines and the fields of their numbers.
#include "common/freewr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

namespace {

struct RealCase {
  float v;
  const char* expect;  // the 15-character field
};

class FreeReal : public testing::TestWithParam<RealCase> {};

TEST_P(FreeReal, FifteenCharacterField) {
  const std::string s = suite::free_real(GetParam().v);
  EXPECT_EQ(s, GetParam().expect);
  EXPECT_EQ(s.size(), 15u);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, FreeReal,
    testing::Values(
        // fixed-point form, 7 significant digits, 11 characters and 4 blanks
        RealCase{1000.0f, "   1000.000    "}, RealCase{0.5f, "  0.5000000    "},
        RealCase{-250.5f, "  -250.5000    "}, RealCase{1234567.0f, "   1234567.    "},
        RealCase{0.1f, "  0.1000000    "}, RealCase{-1.0f, "  -1.000000    "},
        RealCase{9999999.0f, "   9999999.    "}, RealCase{4350.0f, "   4350.000    "},
        RealCase{-0.1f, " -0.1000000    "},
        // rounding to 7 digits decides the form: 0.099999994 rounds to 0.09999999
        RealCase{0.099999994f, "  9.9999990E-02"},
        RealCase{0.01f, "  1.0000000E-02"},  // 0.0099999998 rounds up a decade
        // an exact half of the last digit goes away from zero
        RealCase{1234568.5f, "   1234569.    "}, RealCase{-1234568.5f, "  -1234569.    "},
        // exponent form, zero included: the 7-digit value shown with 8 digits
        RealCase{0.0f, "  0.0000000E+00"}, RealCase{1.0e8f, "  1.0000000E+08"},
        RealCase{-0.05f, " -5.0000000E-02"}, RealCase{0.05f, "  5.0000000E-02"},
        RealCase{10000000.0f, "  1.0000000E+07"}, RealCase{-1.0e32f, " -1.0000000E+32"},
        RealCase{std::numeric_limits<float>::max(), "  3.4028230E+38"},
        RealCase{1.0e-20f, "  1.0000000E-20"}));

TEST(FreeReal, TrimmedOfItsBlanks) {
  EXPECT_EQ(suite::free_real_trimmed(12.5f), "12.50000");
  EXPECT_EQ(suite::free_real_trimmed(-1.0e32f), "-1.0000000E+32");
  EXPECT_EQ(suite::free_real_trimmed(0.0f), "0.0000000E+00");
}

TEST(FreeInt, TwelveCharacterField) {
  EXPECT_EQ(suite::free_int(0), "           0");
  EXPECT_EQ(suite::free_int(-5), "          -5");
  EXPECT_EQ(suite::free_int(std::numeric_limits<int32_t>::min()), " -2147483648");
}

std::string line_of(std::initializer_list<suite::WriteItem> items) {
  std::ostringstream out;
  suite::FREEWR(out, items);
  return out.str();
}

TEST(FreeLine, LeadingBlankTextAndNumbers) {
  EXPECT_EQ(line_of({}), "\r\n");
  EXPECT_EQ(line_of({" limits of mesh"}), "  limits of mesh\r\n");
  EXPECT_EQ(line_of({" x mesh range : ", 4350.0f, 4750.0f}),
            "  x mesh range :    4350.000       4750.000    \r\n");
  // a text after a number gets one blank first; a text after a text does not
  EXPECT_EQ(line_of({"a", int32_t{1}, "b", "c"}), " a           1 bc\r\n");
  EXPECT_EQ(line_of({int32_t{7}, 2.0f}), "            7   2.000000    \r\n");
}

TEST(FreeLine, TextIntegerRealIs52Characters) {
  const std::string s = line_of({" x value outside mesh : ", int32_t{17}, 12.5f});
  EXPECT_EQ(s.size(), 52u + 2u);
  EXPECT_EQ(s, "  x value outside mesh :           17   12.50000    \r\n");
}

TEST(FreeLine, ItemThatDoesNotFitStartsANewLine) {
  // 1 + 5 * 15 = 76: a sixth real does not fit in 80
  const std::string five =
      "    1.000000       2.000000       3.000000       4.000000       5.000000    ";
  EXPECT_EQ(line_of({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}), five + "\r\n    6.000000    \r\n");
  // a text after numbers: its blank counts, and it starts its new line without it
  EXPECT_EQ(line_of({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, "abc"}), five + " abc\r\n");
  EXPECT_EQ(line_of({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, "abcd"}), five + "\r\n abcd\r\n");
  // a first item longer than a line is written whole
  const std::string longtext(90, 'x');
  EXPECT_EQ(line_of({longtext}), " " + longtext + "\r\n");
}

}  // namespace
