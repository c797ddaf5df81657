/*
 * Builds fixed-width fields by appending to a line string. Text fields are cut or padded, and each
 * numeric field rounds on the exact decimal digits from decimal_digits. Each numeric field ends
 * with right_justify, which fills the field with asterisks when its text is too wide. Values that
 * are not finite are written as their name in the field. The field_ functions wrap each put_
 * function in a fresh string, and write_line ends a finished line with CR LF.
 */
#include "common/fixed_fields.h"

#include <cmath>
#include <ostream>

#include "common/decimal_digits.h"

namespace suite {

using decimal::append_exp2;
using decimal::Decimal;
using decimal::exact_digits;
using decimal::non_finite;
using decimal::right_justify;
using decimal::round_significant;

void put_A(std::string& line, std::string_view text) { line.append(text); }

void put_A(std::string& line, std::string_view text, int32_t w) {
  // A zero or negative width adds nothing; text at least w long is cut to its first w characters.
  if (w <= 0) return;
  const size_t n = static_cast<size_t>(w);
  if (text.size() >= n) {
    line.append(text.substr(0, n));
  } else {
    line.append(text);
    line.append(n - text.size(), ' ');
  }
}

// The minus sign counts toward the width, so -123 in I3 gives ***.
void put_I(std::string& line, int32_t v, int32_t w) { right_justify(line, std::to_string(v), w); }

void put_F(std::string& line, float v, int32_t w, int32_t d) {
  if (d < 0) d = 0;
  if (!std::isfinite(v)) {
    right_justify(line, non_finite(v), w);
    return;
  }
  // A negative zero is written without its minus sign.
  const bool neg = std::signbit(v) && v != 0.0f;
  const double x = std::fabs(static_cast<double>(v));
  // Digits kept: those with place value >= 10^-d.
  std::string digits;
  int e = 0;
  if (x != 0.0) exact_digits(x, digits, e);
  std::string kept;  // the rounded value as an integer count of 10^-d
  if (x != 0.0) {
    // n counts the digits with place value at least 10^-d: 3.14159 with d 2 has e 1 and n 3, so
    // kept is 314 and the next digit, 1, leaves it as it is.
    const int n = e + d;
    if (n > 0) {
      for (int k = 0; k < n; ++k)
        kept.push_back(k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0');
    }
    // With n 0 the first digit alone decides: 0.006 with d 2 has e -2, so kept starts empty and
    // the 6 rounds it to 1, giving .01. A negative n means the value is under a tenth of a unit,
    // so it stays zero.
    const bool up =
        n >= 0 && n < static_cast<int>(digits.size()) && digits[static_cast<size_t>(n)] >= '5';
    if (up) {
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
      // A carry through all nines adds a digit: 9.96 with d 1 keeps 99, which becomes 100 and is
      // written 10.0.
      if (i >= 0)
        ++kept[static_cast<size_t>(i)];
      else
        kept.insert(kept.begin(), '1');
    }
  }
  // Split into integer and fraction digits.
  if (static_cast<int>(kept.size()) < d)
    kept.insert(kept.begin(), static_cast<size_t>(d) - kept.size(), '0');
  // After padding, kept has at least d digits, so the last d form the fraction; zero gives an
  // empty integer part and d zeros.
  std::string int_part = kept.substr(0, kept.size() - static_cast<size_t>(d));
  const std::string frac = kept.substr(kept.size() - static_cast<size_t>(d));
  while (int_part.size() > 1 && int_part[0] == '0') int_part.erase(0, 1);
  if (int_part == "0") int_part.clear();
  std::string s;
  if (neg) s.push_back('-');
  // A "0" before the point when there is no integer digit and the field has room.
  const int32_t bare = (neg ? 1 : 0) + 1 + d;
  // bare is the length without that 0, so 0.5 in F4.2 gives 0.50 and in F3.2 gives .50.
  if (int_part.empty() && bare < w) s.push_back('0');
  s.append(int_part);
  s.push_back('.');
  s.append(frac);
  right_justify(line, s, w);
}

namespace {

// Starts an exponent-form field: a value that is not finite is written as
// the whole field (false); otherwise `s` gets the minus sign of a negative
// value and `x` the magnitude.
bool exponent_field_start(std::string& line, float v, int32_t w, std::string& s, double& x) {
  if (!std::isfinite(v)) {
    right_justify(line, non_finite(v), w);
    return false;
  }
  if (v < 0.0f) s.push_back('-');
  x = std::fabs(static_cast<double>(v));
  return true;
}

}  // namespace

// A d below 1 is raised to 1; beyond 40 significant digits, the rest are written as zeros.
void put_E(std::string& line, float v, int32_t w, int32_t d) {
  if (d < 1) d = 1;
  std::string s;
  double x = 0.0;
  if (!exponent_field_start(line, v, w, s, x)) return;
  const bool neg = v < 0.0f;
  s.append("0.");
  int exp = 0;
  if (x != 0.0) {
    const Decimal dec = round_significant(x, d > 40 ? 40 : d);
    s.append(dec.d, static_cast<size_t>(dec.n));
    if (d > 40) s.append(static_cast<size_t>(d - 40), '0');
    // dec.e already fits the 0.ddd form: 1234.5 in E10.3 gives 0.123E+04.
    exp = dec.e;
  } else {
    s.append(static_cast<size_t>(d), '0');
  }
  s.push_back('E');
  append_exp2(s, exp);
  // The 0 before the point is left out only when the field has no room for it.
  if (static_cast<int32_t>(s.size()) > w) s.erase(neg ? 1 : 0, 1);
  // -0.5 in E8.1 is -0.5E+00, which fits. In E7.1 the 0 is dropped to give -.5E+00, and anything
  // still too wide becomes asterisks.
  right_justify(line, s, w);
}

void put_1PE(std::string& line, float v, int32_t w, int32_t d) {
  if (d < 0) d = 0;
  std::string s;
  double x = 0.0;
  if (!exponent_field_start(line, v, w, s, x)) return;
  int exp = 0;
  if (x != 0.0) {
    const int sig = d + 1 > 40 ? 40 : d + 1;
    const Decimal dec = round_significant(x, sig);
    // One significant digit more than d is kept: 1234.5 in 1PE10.2 rounds to 123 and is written
    // 1.23E+03.
    s.push_back(dec.d[0]);
    s.push_back('.');
    s.append(dec.d + 1, static_cast<size_t>(sig - 1));
    if (d + 1 > 40) s.append(static_cast<size_t>(d + 1 - 40), '0');
    // One digit stands before the point, so the exponent is one less than in the 0.ddd form.
    exp = dec.e - 1;
  } else {
    // Zero keeps the same shape, giving 0.00E+00 for d 2.
    s.append("0.");
    s.append(static_cast<size_t>(d), '0');
  }
  s.push_back('E');
  append_exp2(s, exp);
  right_justify(line, s, w);
}

// A negative count adds nothing.
void put_X(std::string& line, int32_t n) { line.append(static_cast<size_t>(n > 0 ? n : 0), ' '); }

std::string field_A(std::string_view text, int32_t w) {
  std::string s;
  put_A(s, text, w);
  return s;
}
std::string field_I(int32_t v, int32_t w) {
  std::string s;
  put_I(s, v, w);
  return s;
}
std::string field_F(float v, int32_t w, int32_t d) {
  std::string s;
  put_F(s, v, w, d);
  return s;
}
std::string field_E(float v, int32_t w, int32_t d) {
  std::string s;
  put_E(s, v, w, d);
  return s;
}
std::string field_1PE(float v, int32_t w, int32_t d) {
  std::string s;
  put_1PE(s, v, w, d);
  return s;
}

void write_line(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.write("\r\n", 2);
}

}  // namespace suite
