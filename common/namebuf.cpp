/*
 * Reads and builds fixed-length name buffers. buffer_name applies the NUL and two-character rules,
 * and buffer_text only cuts at the first NUL or the trailing blanks. name_buffer and
 * fill_name_buffer write the name-NUL-blanks form that both readers take.
 */
#include "common/namebuf.h"

#include <algorithm>

namespace suite {
namespace {

std::string_view without_trailing_blanks(std::string_view buf) {
  const size_t last = buf.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : buf.substr(0, last + 1);
}

}  // namespace

std::string_view buffer_name(std::string_view buf, bool nul_only) {
  const size_t nul = buf.find('\0');
  // E.g. "ab\0  " gives "ab" whatever nul_only is.
  if (nul != std::string_view::npos && nul > 0) return buf.substr(0, nul);
  // Deliberate: a buffer that starts with a NUL names no file, like a blank one.
  if (nul_only || nul != std::string_view::npos) return {};
  const std::string_view name = without_trailing_blanks(buf);
  // E.g. "x   " leaves one character and names no file; an all-blank buffer gives empty too.
  return name.size() >= 2 ? name : std::string_view{};
}

std::string_view buffer_text(std::string_view buf) {
  const size_t nul = buf.find('\0');
  if (nul != std::string_view::npos) return buf.substr(0, nul);
  return without_trailing_blanks(buf);
}

std::string name_buffer(std::string_view name, size_t size) {
  std::string buf(name);
  buf.push_back('\0');
  if (buf.size() < size) buf.resize(size, ' ');
  return buf;
}

void fill_name_buffer(std::span<char> buf, std::string_view name) {
  if (buf.empty()) return;
  std::fill(buf.begin(), buf.end(), ' ');
  // One byte is always kept for the NUL: a 4-byte buffer given "abcdef" holds "abc" and a NUL.
  const size_t n = std::min(name.size(), buf.size() - 1);
  std::copy_n(name.begin(), n, buf.begin());
  buf[n] = '\0';
}

}  // namespace suite
