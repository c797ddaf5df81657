/*
 * Streams data points into a staged file. put() encodes each of its three floats as four
 * little-endian bytes into a buffer, and the buffer goes to the file whenever it reaches the chunk
 * size. close() flushes, closes and commits. Write failures only set failed_, so they surface
 * once, as close()'s RunFailure.
 */
#include "common/section_data_file.h"

#include <bit>
#include <utility>

#include "common/stop.h"

namespace suite {

namespace {
constexpr size_t kChunk = size_t{1} << 16;
}  // namespace

SectionDataFile::SectionDataFile(std::string name, int32_t unit)
    : name_(std::move(name)), unit_(unit) {
  // When the temporary cannot be created, file_ stays null and the next line throws.
  if (staged_.create(name_)) file_ = std::fopen(staged_.write_name().c_str(), "wb");
  if (file_ == nullptr) throw RunFailure(kCannotCreate, unit_, name_);
  buf_.reserve(kChunk);
}

SectionDataFile::~SectionDataFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void SectionDataFile::put(float u, float v, float value) {
  put_word(u);
  put_word(v);
  put_word(value);
  count_ = count_ + 1;
}

void SectionDataFile::put_word(float w) {
  // Bytes are taken low first, so the file is little-endian on any host.
  const uint32_t bits = std::bit_cast<uint32_t>(w);
  buf_.push_back(static_cast<unsigned char>(bits));
  buf_.push_back(static_cast<unsigned char>(bits >> 8));
  buf_.push_back(static_cast<unsigned char>(bits >> 16));
  buf_.push_back(static_cast<unsigned char>(bits >> 24));
  if (buf_.size() >= kChunk) flush();
}

void SectionDataFile::flush() {
  if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
    failed_ = true;
  buf_.clear();
}

void SectionDataFile::close() {
  if (file_ == nullptr) return;
  flush();
  // exchange clears file_ before closing, so the destructor never closes it a second time.
  if (std::fclose(std::exchange(file_, nullptr)) != 0) failed_ = true;
  if (failed_ || !staged_.commit()) throw RunFailure(kWriteFailed, unit_, name_);
}

}  // namespace suite
