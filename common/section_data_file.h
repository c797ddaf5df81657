// The section data file that the converters hand to MINC: per data point
// three single-precision values (u, v, value) as raw little-endian words,
// without header or record markers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/staged_file.h"

namespace suite {

// Its name in the current directory.
inline constexpr const char* kSectionDataFile = "grddat.dat";

class SectionDataFile {
 public:
  // Starts the file, which replaces `name` when close() completes it (until
  // then it is staged under a temporary name); RunFailure (kCannotCreate,
  // naming `unit`) when it cannot be created.
  SectionDataFile(std::string name, int32_t unit);
  ~SectionDataFile();  // an unclosed file is removed; `name` keeps what it held
  SectionDataFile(const SectionDataFile&) = delete;
  SectionDataFile& operator=(const SectionDataFile&) = delete;

  // One data point. A failed write is reported by close().
  void put(float u, float v, float value);
  // Points written so far.
  [[nodiscard]] int32_t count() const { return count_; }
  // Flushes, closes and puts the file in place; RunFailure (kWriteFailed)
  // when any write failed (`name` is then left as it was).
  void close();

 private:
  void put_word(float w);
  void flush();

  std::string name_;
  int32_t unit_;
  StagedFile staged_;
  std::FILE* file_ = nullptr;
  std::vector<unsigned char> buf_;
  int32_t count_ = 0;
  bool failed_ = false;
};

}  // namespace suite
