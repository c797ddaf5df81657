// Names shared by the section driver, the traverse and the nearest-neighbour
// gridder: grid file names and the name buffers handed to the engine and the
// grid writer. The cell searches and the grid rounding are in
// common/section_plan.h.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

// Decimal text of a section position truncated toward zero ("0" for -0.5).
[[nodiscard]] std::string position_tag(float xout);

// A name buffer as the engine and the grid writer take it: the name, one
// NUL, blank padded to 80 bytes. Deliberate: a name of 80 characters or more
// widens the buffer instead of losing its end and the NUL.
[[nodiscard]] std::string name_buffer(std::string_view name);

// Text without its trailing blanks (and without anything from a NUL on).
[[nodiscard]] std::string_view trim_right(std::string_view text);

}  // namespace kelvane
