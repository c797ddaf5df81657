// Fixed-layout fields and the lines made of them.
#include "common/fixed_fields.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// One expectation per case: `got` is formatted when the Values list is built, before any test
// runs, and `expect` is the exact text with its blanks, so width and content are checked together.
struct FieldCase {
  const char* name;
  std::string got;
  const char* expect;
};

// Holds no state; the naming lambda at the end of the instantiation turns each case's `name` into
// the test name, so names must be unique and use only letters, digits and underscores.
class Field : public testing::TestWithParam<FieldCase> {};

// Whole-string equality: a field one character too wide or too narrow fails as surely as a wrong
// digit.
TEST_P(Field, Layout) { EXPECT_EQ(GetParam().got, GetParam().expect); }

// Widths and rounding traced: field_F(9.96f, 5, 1) rounds to 10.0, which is four characters, so
// one blank leads; field_F(0.5f, 2, 1) has no room for the zero and gives .5; a value that still
// does not fit fills the width with asterisks. 123456.7f is held as 123456.703125, so four
// decimals show 7031. field_E puts every digit after the point, so 123.456 becomes 0.123456E+03,
// while field_1PE keeps one digit before it.
INSTANTIATE_TEST_SUITE_P(
    Fixed, Field,
    testing::Values(
        FieldCase{"I_right_justified", suite::field_I(42, 5), "   42"},
        FieldCase{"I_negative_exact_width", suite::field_I(-42, 3), "-42"},
        FieldCase{"I_overflow", suite::field_I(12345, 4), "****"},
        FieldCase{"I_negative_overflow", suite::field_I(-1, 1), "*"},
        FieldCase{"F_station", suite::field_F(975.0f, 10, 1), "     975.0"},
        FieldCase{"F_negative", suite::field_F(-250.75f, 10, 1), "    -250.8"},
        FieldCase{"F_half_away_from_zero", suite::field_F(0.25f, 4, 1), " 0.3"},
        FieldCase{"F_negative_half", suite::field_F(-0.25f, 5, 1), " -0.3"},
        FieldCase{"F_zero_before_point", suite::field_F(0.5f, 4, 1), " 0.5"},
        FieldCase{"F_zero_when_room", suite::field_F(0.5f, 3, 1), "0.5"},
        FieldCase{"F_no_room_for_zero", suite::field_F(0.5f, 2, 1), ".5"},
        FieldCase{"F_negative_no_room_for_zero", suite::field_F(-0.5f, 3, 1), "-.5"},
        FieldCase{"F_small_negative_keeps_sign", suite::field_F(-0.04f, 5, 1), " -0.0"},
        FieldCase{"F_rounds_into_next_digit", suite::field_F(9.96f, 5, 1), " 10.0"},
        FieldCase{"F_no_decimals", suite::field_F(2.5f, 3, 0), " 3."},
        FieldCase{"F_overflow", suite::field_F(12345.0f, 6, 1), "******"},
        FieldCase{"F_zero", suite::field_F(0.0f, 10, 1), "       0.0"},
        FieldCase{"F_large", suite::field_F(6120350.0f, 10, 1), " 6120350.0"},
        FieldCase{"E_zero", suite::field_E(0.0f, 14, 6), "  0.000000E+00"},
        FieldCase{"E_small", suite::field_E(0.05f, 14, 6), "  0.500000E-01"},
        FieldCase{"E_negative", suite::field_E(-1.0f, 14, 6), " -0.100000E+01"},
        FieldCase{"E_six_digits", suite::field_E(123.456f, 14, 6), "  0.123456E+03"},
        FieldCase{"E_rounds_up_a_decade", suite::field_E(0.9999996f, 14, 6), "  0.100000E+01"},
        FieldCase{"E_exact_width", suite::field_E(-5.0f, 8, 1), "-0.5E+01"},
        FieldCase{"E_drops_zero_without_room", suite::field_E(-5.0f, 7, 1), "-.5E+01"},
        FieldCase{"E_overflow", suite::field_E(-5.0f, 6, 1), "******"},
        FieldCase{"E_null", suite::field_E(-1.0e32f, 14, 6), " -0.100000E+33"},
        FieldCase{"PE_plain", suite::field_1PE(12345.0f, 12, 4), "  1.2345E+04"},
        FieldCase{"PE_negative_small", suite::field_1PE(-0.000123f, 12, 4), " -1.2300E-04"},
        FieldCase{"PE_zero", suite::field_1PE(0.0f, 12, 4), "  0.0000E+00"},
        FieldCase{"PE_overflow", suite::field_1PE(-1.5f, 8, 4), "********"},
        // Exact ties of the single-precision value round away from zero in
        // every field, never to even.
        FieldCase{"F_tie", suite::field_F(0.125f, 12, 2), "        0.13"},
        FieldCase{"F_negative_tie", suite::field_F(-0.125f, 12, 2), "       -0.13"},
        FieldCase{"F_carries_into_integer", suite::field_F(9.99996f, 12, 4), "     10.0000"},
        FieldCase{"F_float_digit_by_digit", suite::field_F(123456.7f, 12, 4), " 123456.7031"},
        FieldCase{"F_too_wide", suite::field_F(1.0e12f, 12, 4), "************"},
        FieldCase{"E_tie", suite::field_E(0.3125f, 10, 3), " 0.313E+00"},
        FieldCase{"E_negative_tie", suite::field_E(-952.5f, 10, 3), "-0.953E+03"},
        FieldCase{"PE_tie_small", suite::field_1PE(0.3125f, 9, 2), " 3.13E-01"},
        FieldCase{"PE_tie_negative", suite::field_1PE(-0.3125f, 9, 2), "-3.13E-01"},
        FieldCase{"PE_tie_952_5", suite::field_1PE(952.5f, 9, 2), " 9.53E+02"},
        FieldCase{"PE_tie_11_25", suite::field_1PE(11.25f, 9, 2), " 1.13E+01"},
        FieldCase{"PE_tie_342_5", suite::field_1PE(342.5f, 9, 2), " 3.43E+02"},
        FieldCase{"PE_tie_46_25", suite::field_1PE(46.25f, 9, 2), " 4.63E+01"},
        FieldCase{"PE_tie_41_25", suite::field_1PE(41.25f, 9, 2), " 4.13E+01"},
        FieldCase{"PE_tie_26_25", suite::field_1PE(26.25f, 9, 2), " 2.63E+01"},
        FieldCase{"A_padded", suite::field_A("abc", 5), "abc  "},
        FieldCase{"A_cut", suite::field_A("abcdef", 3), "abc"}),
    [](const testing::TestParamInfo<FieldCase>& p) { return std::string(p.param.name); });

// put_A appends the text as is, put_X appends blanks, and put_I and put_F append right-justified
// fields, with no leading blank: 7 + 3 + 3 + 6 characters give the 19 of the expected line.
TEST(FixedLine, FieldsConcatenateWithoutLeadingBlank) {
  std::string line;
  suite::put_A(line, "Station");
  suite::put_X(line, 3);
  suite::put_I(line, 7, 3);
  suite::put_F(line, 1.5f, 6, 2);
  EXPECT_EQ(line, "Station     7  1.50");
  // write_line adds the CRLF line end to the built line and nothing else.
  std::ostringstream out;
  suite::write_line(out, line);
  EXPECT_EQ(out.str(), line + "\r\n");
}

}  // namespace
