// FREERD: one free-format read of a list of items from a line source, and
// the first-value text scan of ASKTOK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "common/answer.h"
#include "common/text_files.h"

namespace suite {

// Rules: blanks, tabs, line ends and commas separate values; r*v is r copies
// of v, r* is r nulls; a null (",,", a leading comma, r*) leaves its variable
// unchanged; a slash ends the read; the read continues over as many lines as
// it needs and discards the rest of its last line; an empty list discards
// one line; integers take an optional sign and digits only; reals take
// digits with an optional point and an optional E/D exponent.

// One entry of a read list: a variable or an array of variables.
class ReadItem {
 public:
  enum class Kind { kInt, kReal };
  ReadItem(int32_t& v) : kind_(Kind::kInt), ptr_(&v), count_(1) {}  // NOLINT(implicit)
  ReadItem(float& v) : kind_(Kind::kReal), ptr_(&v), count_(1) {}   // NOLINT(implicit)
  ReadItem(std::span<int32_t> v) : kind_(Kind::kInt), ptr_(v.data()), count_(v.size()) {}  // NOLINT
  ReadItem(std::span<float> v) : kind_(Kind::kReal), ptr_(v.data()), count_(v.size()) {}   // NOLINT
  ReadItem(double&) = delete;  // every real of the suite is single precision

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] size_t count() const { return count_; }
  [[nodiscard]] int32_t* ints() const { return static_cast<int32_t*>(ptr_); }
  [[nodiscard]] float* reals() const { return static_cast<float*>(ptr_); }

 private:
  Kind kind_;
  void* ptr_;
  size_t count_;
};

enum class ReadMode {
  kStrict,    // end of input or a bad value is a run-time failure (RunFailure)
  kTolerant,  // the read ends quietly; variables not read keep their values
};

enum class ReadStatus {
  kComplete,    // every list entry was given a value or a null
  kSlash,       // a slash ended the read early
  kEndOfInput,  // tolerant read only: the input ended first
  kBadValue,    // tolerant read only: a value could not be read
};

struct ReadResult {
  ReadStatus status = ReadStatus::kComplete;
  int64_t taken = 0;  // list entries (array elements counted one by one) given a value or a null
};

ReadResult FREERD(LineSource& src, std::initializer_list<ReadItem> items,
                  ReadMode mode = ReadMode::kStrict);
ReadResult FREERD(LineSource& src, std::span<const ReadItem> items,
                  ReadMode mode = ReadMode::kStrict);

// First-value text scan shared by ASKTOK: takes the first value of the lines
// of src as text (quotes with doubled quote characters, separators, empty
// lines skipped, slash or null leaves `out` unchanged, rest of line
// discarded). A slash inside a value is part of it (paths); only a slash
// standing alone or ending the value acts as a slash. Returns false at the end of the input before
// any value, slash or null was found.
bool read_first_value(LineSource& src, Answer& out);

}  // namespace suite
