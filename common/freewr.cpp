/*
 * Formats free-format output: fixed-width integer and real fields, and lines that join text and
 * number fields. format_free_line takes each number's text from free_int or free_real and wraps
 * the items at kFreeLineLength. FREEWR builds the whole line in a string first, then writes it to
 * the stream in one insertion.
 */
#include "common/freewr.h"

#include <cmath>
#include <ostream>

#include "common/decimal_digits.h"

namespace suite {

using decimal::append_exp2;
using decimal::Decimal;
using decimal::non_finite;
using decimal::right_justify;
using decimal::round_significant;

std::string free_int(int32_t v) {
  std::string s;
  right_justify(s, std::to_string(v), kFreeIntWidth);
  return s;
}

// Rounds |v| to 7 significant digits d7.d with exponent d7.e, so |v| ≈ 0.d × 10^e. E.g. 12.5 gives
// digits 1250000 and e = 2, so the field is " 12.50000", right-justified in 11 characters and
// followed by 4 blanks, 15 in all.
std::string free_real(float v) {
  std::string out;
  if (!std::isfinite(v)) {
    right_justify(out, non_finite(v), kFreeRealWidth);
    return out;
  }
  // -0.0 does not compare below zero, so it takes the zero branch and prints without a sign.
  const bool neg = v < 0.0f;
  const double x = std::fabs(static_cast<double>(v));
  std::string s;
  if (neg) s.push_back('-');
  if (x != 0.0) {
    const Decimal d7 = round_significant(x, 7);
    // Fixed-point form for 0.1 <= |v| < 10 000 000 after rounding.
    if (d7.e >= 0 && d7.e <= 7) {
      if (d7.e == 0) s.push_back('0');
      s.append(d7.d, static_cast<size_t>(d7.e));
      s.push_back('.');
      s.append(d7.d + d7.e, static_cast<size_t>(7 - d7.e));
      right_justify(out, s, 11);
      out.append(4, ' ');
      return out;
    }
    // Exponent form of the same 7-digit value, shown with 8 digits.
    s.push_back(d7.d[0]);
    s.push_back('.');
    s.append(d7.d + 1, 6);
    s.push_back('0');
    s.push_back('E');
    append_exp2(s, d7.e - 1);
  } else {
    s = "0.0000000E+00";
  }
  right_justify(out, s, kFreeRealWidth);
  return out;
}

std::string free_real_trimmed(float v) {
  const std::string f = free_real(v);
  const size_t a = f.find_first_not_of(' ');
  return a == std::string::npos ? f : f.substr(a, f.find_last_not_of(' ') - a + 1);
}

void format_free_line(std::string& out, std::initializer_list<WriteItem> items) {
  format_free_line(out, std::span<const WriteItem>(items.begin(), items.size()));
}

void format_free_line(std::string& out, std::span<const WriteItem> items) {
  size_t line_start = out.size();
  bool has_item = false;
  bool after_number = false;
  std::string piece;
  for (const WriteItem& it : items) {
    bool blank_first = false;
    switch (it.kind()) {
      case WriteItem::Kind::kText:
        piece.assign(it.text());
        blank_first = after_number;
        break;
      case WriteItem::Kind::kInt:
        piece = free_int(it.int_value());
        break;
      case WriteItem::Kind::kReal:
        piece = free_real(it.real_value());
        break;
    }
    if (!has_item) {
      out.push_back(' ');
    } else {
      const size_t used = out.size() - line_start;
      const size_t need = piece.size() + (blank_first ? 1 : 0);
      // The blank opening each line counts toward the 80. E.g. five reals take 1 + 75 = 76
      // characters, so a sixth (15 more) moves to a new line. An item is never split: the first
      // item and a wrapped item are written whole, even past 80.
      if (used + need > static_cast<size_t>(kFreeLineLength)) {
        // The item does not fit: it starts a new line.
        out.append("\r\n ");
        line_start = out.size() - 1;
        blank_first = false;
      }
    }
    if (blank_first) out.push_back(' ');
    out.append(piece);
    has_item = true;
    after_number = it.kind() != WriteItem::Kind::kText;
  }
  out.append("\r\n");
}

void FREEWR(std::ostream& out, std::initializer_list<WriteItem> items) {
  FREEWR(out, std::span<const WriteItem>(items.begin(), items.size()));
}

void FREEWR(std::ostream& out, std::span<const WriteItem> items) {
  std::string s;
  format_free_line(s, items);
  out << s;
}

}  // namespace suite
