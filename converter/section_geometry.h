// Names shared by the section driver, the traverse and the nearest-neighbour
// gridder: grid file names and the name buffers handed to the engine and the
// grid writer. The cell searches and the grid rounding are in
// common/section_plan.h.
#pragma once

#include <string>
#include <string_view>

#include "common/namebuf.h"

namespace kelvane {

// Decimal text of a section position truncated toward zero ("0" for -0.5).
[[nodiscard]] std::string position_tag(float xout);

// The name buffers handed to the engine and the grid writer: 80 bytes.
using suite::name_buffer;

}  // namespace kelvane
