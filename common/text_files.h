// The text files and streams the free-format operations work on: line
// sources to read from (standard input, an answer buffer, a file) and text
// files to write.
#pragma once

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "common/answer.h"
#include "common/freewr.h"
#include "common/staged_file.h"

namespace suite {

// Unit numbers shown in run-time failure lines.
inline constexpr int32_t kUnitStdin = 5;
inline constexpr int32_t kUnitStdout = 6;
inline constexpr int32_t kUnitInternal = 0;  // an answer buffer
inline constexpr int32_t kUnitFile = 10;     // default for opened files

// Line sources. A free-format read consumes whole lines; a trailing CR of a
// CR LF line is not part of the line.
class LineSource {
 public:
  LineSource(int32_t unit, std::string name) : unit_(unit), name_(std::move(name)) {}
  virtual ~LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // Next line into `line`; false at the end of the input.
  virtual bool next_line(std::string& line) = 0;

  [[nodiscard]] int32_t unit() const { return unit_; }
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  int32_t unit_;
  std::string name_;
};

// Lines of a stream the caller owns (standard input, a test's istringstream).
class StreamSource : public LineSource {
 public:
  StreamSource(std::istream& in, int32_t unit, std::string name);
  bool next_line(std::string& line) override;

 private:
  std::istream& in_;
};

// An answer buffer read as one line of 80 characters; reading past it is an
// end-of-file condition.
class AnswerSource : public LineSource {
 public:
  explicit AnswerSource(const Answer& text);
  bool next_line(std::string& line) override;

 private:
  std::string text_;
  bool used_ = false;
};

// A text file opened for reading. Opening a file that is missing or cannot be
// read throws RunFailure (kFileNotFound / kCannotOpen). The file is closed
// when the object goes.
class FileSource : public LineSource {
 public:
  explicit FileSource(const Answer& file_name, int32_t unit = kUnitFile);
  explicit FileSource(const std::string& file_name, int32_t unit = kUnitFile);
  bool next_line(std::string& line) override;
  // True when no further line can be read.
  [[nodiscard]] bool at_end();

 private:
  void open();
  std::ifstream in_;
  std::unique_ptr<char[]> buffer_;
};

// A text file created, or replaced when it exists. It is staged under a
// temporary name and put in place by close(), so the name shows either what
// it held before or the complete new file. Failure to create it, or a write
// error found at close(), throws RunFailure naming the file.
class TextOutput {
 public:
  explicit TextOutput(const Answer& file_name, int32_t unit = kUnitFile);
  explicit TextOutput(const std::string& file_name, int32_t unit = kUnitFile);
  ~TextOutput();  // an unclosed file is removed without throwing
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  std::ostream& stream() { return out_; }
  void FREEWR(std::initializer_list<WriteItem> items);
  void line(std::string_view text);  // text + CR LF
  // Flushes, closes and puts the file in place; throws RunFailure on a
  // write error (the name then keeps what it held).
  void close();
  [[nodiscard]] const std::string& name() const { return name_; }

 private:
  void open();
  std::string name_;
  int32_t unit_;
  StagedFile staged_;
  std::ofstream out_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace suite
