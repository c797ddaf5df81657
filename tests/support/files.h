// Files and byte strings in tests: whole-file reads and writes, raw
// little-endian words, CR LF lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

// Creates or replaces a file with the content; throws when it cannot.
void write_file(const std::string& path, std::string_view content);
// The content of a file; empty when it cannot be read.
[[nodiscard]] std::string read_file(const std::string& path);
[[nodiscard]] bool file_exists(const std::string& path);

// Raw little-endian float32 words to a file, and back from bytes.
void write_floats(const std::string& path, const std::vector<float>& values);
[[nodiscard]] std::vector<float> read_floats(std::string_view bytes, size_t offset = 0);

// The content of a file as bytes; empty when it cannot be read.
[[nodiscard]] std::vector<unsigned char> read_bytes(const std::string& path);

// The word of type T at byte offset `off` of a byte string or byte vector; a
// value-initialised T when the bytes end before it.
template <typename T, typename Bytes>
[[nodiscard]] T word_at(const Bytes& bytes, size_t off) {
  T v{};
  if (off + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + off, sizeof v);
  return v;
}

// Text split at CR LF line ends; a final piece without a line end is kept.
[[nodiscard]] std::vector<std::string> crlf_lines(std::string_view text);
// How often `part` occurs in `text`.
[[nodiscard]] int count_of(std::string_view text, std::string_view part);

}  // namespace suite_test
