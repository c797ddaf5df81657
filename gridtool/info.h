// The summary of a grid for `gridtool info`, as text or as one JSON object.
#pragma once

#include <string>

#include "gridtool/grid_file.h"

namespace gridtool {

// Lines ending in LF; `name` as the user gave it.
[[nodiscard]] std::string info_text(const std::string& name, const GridFile& grid,
                                    const GridStats& stats);
// One JSON object on one line, ending in LF.
[[nodiscard]] std::string info_json(const std::string& name, const GridFile& grid,
                                    const GridStats& stats);

}  // namespace gridtool
