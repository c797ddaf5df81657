#include "common/freerd.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "common/stop.h"

namespace suite {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One scanned entry of the input.
struct Token {
  enum class Kind { kValue, kNull, kSlash, kEnd } kind = Kind::kEnd;
  std::string_view text;  // kValue: the value without its repeat count
  int64_t repeat = 1;     // kValue and kNull
  bool bad_repeat = false;
};

// Walks the lines of a source with the separator rules. The line end counts
// as a blank; a comma right at the start of the read, or after another comma,
// is a null value.
class Scanner {
 public:
  explicit Scanner(LineSource& src) : src_(src) {}

  Token next() {
    for (;;) {
      if (!at_next_character()) return Token{};
      const char c = line_[pos_];
      if (c == ',') {
        ++pos_;
        if (after_separator_) {
          Token t;
          t.kind = Token::Kind::kNull;
          return t;
        }
        after_separator_ = true;
        continue;
      }
      if (c == '/') {
        Token t;
        t.kind = Token::Kind::kSlash;
        return t;
      }
      const size_t start = pos_;
      while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
      after_separator_ = false;
      return split_repeat(std::string_view(line_).substr(start, pos_ - start));
    }
  }

  // The first value as text for ASKTOK: quotes allowed.
  bool first_text(Answer& out) {
    if (!at_next_character()) return false;
    const char c = line_[pos_];
    if (c == ',' || lone_slash(pos_)) return true;  // null or slash: out unchanged
    // An optional repeat count r* in front of the value.
    size_t p = pos_;
    while (p < line_.size() && is_digit(line_[p])) ++p;
    if (p > pos_ && p < line_.size() && line_[p] == '*') {
      const size_t after = p + 1;
      if (after >= line_.size() || ends_value(line_[after])) return true;  // r*: null
      pos_ = after;
    }
    const char q = line_[pos_];
    if (q == '\'' || q == '"') {
      std::string text;
      size_t i = pos_ + 1;
      while (i < line_.size()) {
        if (line_[i] == q) {
          if (i + 1 < line_.size() && line_[i + 1] == q) {
            text.push_back(q);
            i += 2;
            continue;
          }
          break;
        }
        text.push_back(line_[i]);
        ++i;
      }
      // Deliberate: a quote left open ends its value at the end of the line.
      out.assign(text);
      return true;
    }
    const size_t start = pos_;
    while (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != ',' && !lone_slash(pos_))
      ++pos_;
    out.assign(std::string_view(line_).substr(start, pos_ - start));
    return true;
  }

  // Deliberate: in a text answer a slash belongs to the value, since file
  // names here are paths written with slashes ("../run/mesh.msh"); only a
  // slash standing alone, or ending the value, ends the read as a slash.
  bool lone_slash(size_t i) const {
    return line_[i] == '/' &&
           (i + 1 >= line_.size() || is_blank(line_[i + 1]) || line_[i + 1] == ',');
  }

  // Moves to the next character that is not a blank, reading lines as
  // needed (empty and blank lines are passed over); false at the end of the
  // input.
  bool at_next_character() {
    for (;;) {
      if (!have_line_) {
        if (!src_.next_line(line_)) return false;
        have_line_ = true;
        pos_ = 0;
      }
      while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
      if (pos_ < line_.size()) return true;
      have_line_ = false;
    }
  }

  // Consumes one line for a read with an empty list.
  bool skip_line() { return src_.next_line(line_); }

 private:
  static Token split_repeat(std::string_view v) {
    Token t;
    t.kind = Token::Kind::kValue;
    t.text = v;
    size_t p = 0;
    while (p < v.size() && is_digit(v[p])) ++p;
    if (p == 0 || p >= v.size() || v[p] != '*') return t;
    int64_t r = 0;
    for (size_t i = 0; i < p; ++i) {
      r = r * 10 + (v[i] - '0');
      if (r > std::numeric_limits<int32_t>::max()) {
        t.bad_repeat = true;
        return t;
      }
    }
    if (r == 0) {
      t.bad_repeat = true;
      return t;
    }
    t.repeat = r;
    t.text = v.substr(p + 1);
    if (t.text.empty()) t.kind = Token::Kind::kNull;
    return t;
  }

  LineSource& src_;
  std::string line_;
  size_t pos_ = 0;
  bool have_line_ = false;
  bool after_separator_ = true;
};

// An optional sign followed by digits, within 32 bits.
bool parse_int(std::string_view s, int32_t& out) {
  size_t p = 0;
  bool neg = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
  if (p >= s.size()) return false;
  int64_t v = 0;
  for (; p < s.size(); ++p) {
    if (!is_digit(s[p])) return false;
    v = v * 10 + (s[p] - '0');
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Optional sign, digits with or without a point, optional E/D exponent.
bool parse_real(std::string_view s, float& out) {
  char buf[96];
  std::string big;
  char* dst = buf;
  if (s.size() + 1 > sizeof(buf)) {
    big.resize(s.size() + 1);
    dst = big.data();
  }
  size_t p = 0;
  size_t n = 0;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    if (s[p] == '-') dst[n++] = '-';
    ++p;
  }
  size_t digits = 0;
  while (p < s.size() && is_digit(s[p])) {
    dst[n++] = s[p++];
    ++digits;
  }
  if (p < s.size() && s[p] == '.') {
    dst[n++] = s[p++];
    while (p < s.size() && is_digit(s[p])) {
      dst[n++] = s[p++];
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (p < s.size() && (s[p] == 'E' || s[p] == 'e' || s[p] == 'D' || s[p] == 'd')) {
    dst[n++] = 'e';
    ++p;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) dst[n++] = s[p++];
    size_t exp_digits = 0;
    while (p < s.size() && is_digit(s[p])) {
      dst[n++] = s[p++];
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  if (p != s.size()) return false;
  dst[n] = '\0';
  errno = 0;
  const float v = std::strtof(dst, nullptr);
  if (errno == ERANGE && std::isinf(v)) return false;  // too large for single precision
  out = v;
  return true;
}

}  // namespace

ReadResult FREERD(LineSource& src, std::initializer_list<ReadItem> items, ReadMode mode) {
  return FREERD(src, std::span<const ReadItem>(items.begin(), items.size()), mode);
}

ReadResult FREERD(LineSource& src, std::span<const ReadItem> items, ReadMode mode) {
  ReadResult result;
  Scanner scan(src);
  auto end_of_file = [&]() {
    if (mode == ReadMode::kStrict) throw RunFailure(kEndOfFile, src.unit(), src.name());
    result.status = ReadStatus::kEndOfInput;
    return result;
  };
  auto bad_value = [&]() {
    if (mode == ReadMode::kStrict) throw RunFailure(kBadNumber, src.unit(), src.name());
    result.status = ReadStatus::kBadValue;
    return result;
  };

  size_t total = 0;
  for (const ReadItem& it : items) total += it.count();
  if (total == 0) {
    if (!scan.skip_line()) return end_of_file();
    return result;
  }

  size_t item = 0;
  size_t elem = 0;
  auto advance = [&]() {
    ++result.taken;
    if (++elem >= items[item].count()) {
      elem = 0;
      ++item;
      while (item < items.size() && items[item].count() == 0) ++item;
    }
  };
  while (item < items.size() && items[item].count() == 0) ++item;

  Token tok;
  int64_t left = 0;  // copies of tok still to be handed out
  while (item < items.size()) {
    if (left == 0) {
      tok = scan.next();
      if (tok.kind == Token::Kind::kEnd) return end_of_file();
      if (tok.kind == Token::Kind::kSlash) {
        result.status = ReadStatus::kSlash;
        return result;
      }
      if (tok.bad_repeat) return bad_value();
      left = tok.repeat;
    }
    const ReadItem& it = items[item];
    if (tok.kind == Token::Kind::kValue) {
      if (it.kind() == ReadItem::Kind::kInt) {
        int32_t v = 0;
        if (!parse_int(tok.text, v)) return bad_value();
        it.ints()[elem] = v;
      } else {
        float v = 0.0f;
        if (!parse_real(tok.text, v)) return bad_value();
        it.reals()[elem] = v;
      }
    }
    --left;
    advance();
  }
  return result;
}

bool read_first_value(LineSource& src, Answer& out) {
  Scanner scan(src);
  return scan.first_text(out);
}

}  // namespace suite
