// Name buffers: file names passed between the programs, the engine and the
// grid writer in fixed-length character buffers, the name ended by a NUL and
// the rest blank. One rule reads them everywhere.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace suite {

// The file a name buffer names: the characters before a NUL at position 2 or
// later; else, unless nul_only, the buffer less its trailing blanks when that
// leaves at least 2 characters and the buffer holds no NUL. Empty when the
// buffer names no file (all blank, a NUL first, one character, ...).
[[nodiscard]] std::string_view buffer_name(std::string_view buf, bool nul_only);

// The text of a buffer without the length rule: the characters before the
// first NUL, else the buffer less its trailing blanks. For the buffers the
// suite fills itself and for typed answers.
[[nodiscard]] std::string_view buffer_text(std::string_view buf);

// A name buffer for `name`: the name, one NUL, blank padded to `size` bytes.
// Deliberate: a name that leaves no room for its NUL widens the buffer
// instead of losing its end and the NUL.
[[nodiscard]] std::string name_buffer(std::string_view name, size_t size = 80);

// Fills a fixed buffer with `name`: at most buf.size() - 1 characters of it,
// one NUL, blanks after.
void fill_name_buffer(std::span<char> buf, std::string_view name);

}  // namespace suite
