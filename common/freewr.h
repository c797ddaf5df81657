// FREEWR: free-format output lines and the fields of their numbers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "common/answer.h"

namespace suite {

// One free-format output line (leading blank; integers in 12
// characters; reals in 15, fixed or exponent form; a blank before text that
// follows a number; at most 80 characters per line, CR LF line ends).

class WriteItem {
 public:
  enum class Kind { kText, kInt, kReal };
  WriteItem(std::string_view text) : kind_(Kind::kText), text_(text) {}      // NOLINT(implicit)
  WriteItem(const char* text) : kind_(Kind::kText), text_(text) {}           // NOLINT(implicit)
  WriteItem(const std::string& text) : kind_(Kind::kText), text_(text) {}    // NOLINT(implicit)
  WriteItem(const Answer& text) : kind_(Kind::kText), text_(text.view()) {}  // NOLINT(implicit)
  WriteItem(int32_t v) : kind_(Kind::kInt), int_(v) {}                       // NOLINT(implicit)
  WriteItem(float v) : kind_(Kind::kReal), real_(v) {}                       // NOLINT(implicit)
  WriteItem(double) = delete;  // write single-precision values only
  WriteItem(int64_t) = delete;
  WriteItem(bool) = delete;

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] std::string_view text() const { return text_; }
  [[nodiscard]] int32_t int_value() const { return int_; }
  [[nodiscard]] float real_value() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  int32_t int_ = 0;
  float real_ = 0.0f;
};

inline constexpr int32_t kFreeLineLength = 80;
inline constexpr int32_t kFreeIntWidth = 12;
inline constexpr int32_t kFreeRealWidth = 15;

// Appends the free-format line(s) of the items, CR LF included, to `out`.
void format_free_line(std::string& out, std::initializer_list<WriteItem> items);
void format_free_line(std::string& out, std::span<const WriteItem> items);
// Writes them to a stream.
void FREEWR(std::ostream& out, std::initializer_list<WriteItem> items);
void FREEWR(std::ostream& out, std::span<const WriteItem> items);

// The 15-character free-format field of a real / 12-character of an integer.
std::string free_real(float v);
std::string free_int(int32_t v);
// The field of free_real without its surrounding blanks ("12.50000").
std::string free_real_trimmed(float v);

}  // namespace suite
