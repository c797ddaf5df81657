// Decimal digits of a float for the number fields of FREEWR and of the
// fixed-layout fields: exact expansion, rounding to a number of significant
// digits (to nearest, halves away from zero, on the exact value) and the
// pieces every field is made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace suite::decimal {

// Digits d1..dn and exponent e with |x| = 0.d1d2..dn x 10^e (n = count).
struct Decimal {
  char d[48];
  int n = 0;
  int e = 0;
};

// The exact decimal expansion of x > 0 (every float is exact in double and
// has at most 112 significant decimal digits), trailing zeros dropped.
void exact_digits(double x, std::string& digits, int& e);

// x > 0 finite, rounded to sig significant digits (1..40).
[[nodiscard]] Decimal round_significant(double x, int sig);

// s right-justified in w characters; asterisks when it does not fit.
void right_justify(std::string& line, std::string_view s, int32_t w);

// An exponent as sign and at least two digits.
void append_exp2(std::string& s, int exp);

// The text of a value that is not finite: "NaN", "Infinity", "-Infinity".
[[nodiscard]] const char* non_finite(float v);

}  // namespace suite::decimal
