/*
 * Test file helpers: whole files are read and written as raw bytes, floats are converted to and
 * from their in-memory byte form, and CRLF text is split into lines. Writes throw
 * std::runtime_error on failure. Reading a missing file gives an empty result.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace suite_test {

void write_file(const std::string& path, std::string_view content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot create " + path);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> read_bytes(const std::string& path) {
  const std::string text = read_file(path);
  return {text.begin(), text.end()};
}

// An error while checking counts as not existing.
bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

void write_floats(const std::string& path, const std::vector<float>& values) {
  std::string bytes(values.size() * 4, '\0');
  if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  write_file(path, bytes);
}

// Reads whole 4-byte words from offset onwards and drops a trailing partial word; for example, 10
// bytes from offset 0 give 2 floats.
std::vector<float> read_floats(std::string_view bytes, size_t offset) {
  std::vector<float> v;
  for (size_t p = offset; p + 4 <= bytes.size(); p += 4) v.push_back(word_at<float>(bytes, p));
  return v;
}

// A last line without CRLF is kept, and text ending in CRLF adds no empty line: "a\r\nb" and
// "a\r\nb\r\n" both give {"a", "b"}.
std::vector<std::string> crlf_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(pos));
      break;
    }
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Counts matches that do not overlap: "aaaa" contains "aa" twice.
int count_of(std::string_view text, std::string_view part) {
  int n = 0;
  for (size_t p = text.find(part); p != std::string_view::npos;
       p = text.find(part, p + part.size()))
    ++n;
  return n;
}

}  // namespace suite_test
