// An output file that appears complete or not at all: written under a
// temporary name in the target's directory and renamed over the target
// when done; removed again on every other path.
#pragma once

#include <cstdio>
#include <string>

namespace gridtool {

class OutputFile {
 public:
  // Creates the temporary file; throws GridError when the directory is not
  // writable.
  explicit OutputFile(std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  [[nodiscard]] const std::string& temp_path() const { return temp_; }
  // The open temporary file, for writers of our own.
  [[nodiscard]] std::FILE* stream() const { return f_; }
  // Closes the stream, for a library that writes the temporary path itself.
  void release_stream();
  // Flushes, closes and renames; throws GridError on any failure.
  void commit();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* f_ = nullptr;
  bool done_ = false;
};

// True when `a` and `b` name the same existing file.
[[nodiscard]] bool same_file(const std::string& a, const std::string& b);

}  // namespace gridtool
