/*
 * Turns a positive float magnitude into decimal digits for the field formatters. exact_digits
 * gives the full expansion, and round_significant rounds to a digit count from printf output,
 * consulting the expansion only on an apparent tie. right_justify, append_exp2 and non_finite
 * build the field text around the digits.
 */
#include "common/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace suite::decimal {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void exact_digits(double x, std::string& digits, int& e) {
  char buf[160];
  const int len = std::snprintf(buf, sizeof(buf), "%.120e", x);
  digits.clear();
  int i = 0;
  for (; i < len && buf[i] != 'e'; ++i)
    if (is_digit(buf[i])) digits.push_back(buf[i]);
  // printf writes d.ddd and Decimal means 0.dddd, so the exponent is one more: 1.5e+02 gives
  // digits 15 and e 3.
  e = std::atoi(buf + i + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

namespace {

// Adds one unit in the last place of dec; 99..9 becomes 10..0 with e + 1.
void increment(Decimal& dec) {
  int i = dec.n - 1;
  while (i >= 0 && dec.d[i] == '9') dec.d[i--] = '0';
  if (i >= 0) {
    ++dec.d[i];
  } else {
    dec.d[0] = '1';
    for (int k = 1; k < dec.n; ++k) dec.d[k] = '0';
    ++dec.e;
  }
}

}  // namespace

Decimal round_significant(double x, int sig) {
  Decimal dec;
  dec.n = sig;
  char buf[80];
  // Two digits more than needed; only an exact "50" there needs the full expansion.
  std::snprintf(buf, sizeof(buf), "%.*e", sig + 1, x);
  char m[48];
  int nm = 0;
  int i = 0;
  for (; buf[i] != 'e' && buf[i] != '\0'; ++i)
    if (is_digit(buf[i])) m[nm++] = buf[i];
  int e = std::atoi(buf + i + 1) + 1;
  // extra is the two digits past the kept ones: above 50 rounds up, below 50 stays. At exactly 50
  // the printed digits may themselves be rounded, so the exact expansion decides. For example,
  // 1.25 with sig 2 prints 1.250e+00; the exact digits 125 put a 5 at position 2, and the result
  // is 13 with e 1, that is 1.3.
  const int extra = (m[sig] - '0') * 10 + (m[sig + 1] - '0');
  bool up = extra > 50;
  if (extra == 50) {
    std::string digits;
    int ex = 0;
    exact_digits(x, digits, ex);
    // printf may have carried into the leading digits; start again from the exact digits.
    e = ex;
    for (int k = 0; k < sig; ++k)
      m[k] = k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0';
    up = static_cast<int>(digits.size()) > sig && digits[static_cast<size_t>(sig)] >= '5';
  }
  for (int k = 0; k < sig; ++k) dec.d[k] = m[k];
  dec.e = e;
  if (up) increment(dec);
  return dec;
}

void right_justify(std::string& line, std::string_view s, int32_t w) {
  // A negative width writes nothing; text wider than w becomes w asterisks and is never cut.
  if (w < 0) w = 0;
  if (static_cast<int32_t>(s.size()) > w) {
    line.append(static_cast<size_t>(w), '*');
    return;
  }
  line.append(static_cast<size_t>(w) - s.size(), ' ');
  line.append(s);
}

void append_exp2(std::string& s, int exp) {
  s.push_back(exp < 0 ? '-' : '+');
  const int a = exp < 0 ? -exp : exp;
  // Three-digit exponents are written in full, so the text grows by one character; two-digit ones
  // are zero padded, 5 giving +05.
  if (a > 99) {
    s.append(std::to_string(a));
    return;
  }
  s.push_back(static_cast<char>('0' + a / 10));
  s.push_back(static_cast<char>('0' + a % 10));
}

const char* non_finite(float v) {
  if (std::isnan(v)) return "NaN";
  return v < 0.0f ? "-Infinity" : "Infinity";
}

}  // namespace suite::decimal
