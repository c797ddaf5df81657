/*
 * Reads text lines from a caller's stream, from one answer buffer or from a disk file, dropping a
 * trailing carriage return, and writes a text file under a staged name. The file reader and the
 * writer each own a 64 KiB buffer, which is handed to the stream before it opens. The writer
 * throws from its constructor when it cannot open; after that, close() must be called to flush,
 * check and commit, because the destructor only closes the stream.
 */
#include "common/text_files.h"

#include <filesystem>
#include <istream>
#include <ostream>

#include "common/fixed_fields.h"
#include "common/stop.h"

namespace suite {

// Line sources.

StreamSource::StreamSource(std::istream& in, int32_t unit, std::string name)
    : LineSource(unit, std::move(name)), in_(in) {}

bool StreamSource::next_line(std::string& line) {
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The answer's text is copied into the std::string member here, so later changes to the Answer are
// not seen by this source.
AnswerSource::AnswerSource(const Answer& text)
    : LineSource(kUnitInternal, "internal"), text_(text.view()) {}

bool AnswerSource::next_line(std::string& line) {
  if (used_) return false;
  used_ = true;
  line = text_;
  return true;
}

namespace {
constexpr size_t kFileBufferSize = size_t{1} << 16;
}  // namespace

FileSource::FileSource(const Answer& file_name, int32_t unit) : LineSource(unit, file_name.name()) {
  open();
}
FileSource::FileSource(const std::string& file_name, int32_t unit) : LineSource(unit, file_name) {
  open();
}

void FileSource::open() {
  std::error_code ec;
  const std::filesystem::path path(name());
  if (name().empty() || !std::filesystem::exists(path, ec))
    throw RunFailure(kFileNotFound, unit(), name());
  // A directory passes the existence check, so it is reported as kCannotOpen rather than
  // kFileNotFound.
  if (std::filesystem::is_directory(path, ec)) throw RunFailure(kCannotOpen, unit(), name());
  buffer_ = std::make_unique<char[]>(kFileBufferSize);
  in_.rdbuf()->pubsetbuf(buffer_.get(), static_cast<std::streamsize>(kFileBufferSize));
  in_.open(path, std::ios::in | std::ios::binary);
  if (!in_.is_open()) throw RunFailure(kCannotOpen, unit(), name());
}

bool FileSource::next_line(std::string& line) {
  if (!std::getline(in_, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool FileSource::at_end() { return in_.peek() == std::char_traits<char>::eof(); }

// Text output files.

TextOutput::TextOutput(const Answer& file_name, int32_t unit)
    : name_(file_name.name()), unit_(unit) {
  open();
}
TextOutput::TextOutput(const std::string& file_name, int32_t unit) : name_(file_name), unit_(unit) {
  open();
}

TextOutput::~TextOutput() {
  if (out_.is_open()) out_.close();
}

void TextOutput::open() {
  buffer_ = std::make_unique<char[]>(kFileBufferSize);
  out_.rdbuf()->pubsetbuf(buffer_.get(), static_cast<std::streamsize>(kFileBufferSize));
  // When the staged name cannot be created, the stream stays closed and the check below throws.
  if (staged_.create(name_))
    out_.open(std::filesystem::path(staged_.write_name()),
              std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out_.is_open()) throw RunFailure(kCannotCreate, unit_, name_);
}

void TextOutput::FREEWR(std::initializer_list<WriteItem> items) { suite::FREEWR(out_, items); }

void TextOutput::line(std::string_view text) { write_line(out_, text); }

void TextOutput::close() {
  if (!out_.is_open()) return;
  out_.flush();
  // Failure is read after the flush so that buffered write errors count; commit runs only when
  // neither this check nor the close failed.
  const bool failed = out_.fail();
  out_.close();
  if (failed || out_.fail() || !staged_.commit()) throw RunFailure(kWriteFailed, unit_, name_);
}

}  // namespace suite
