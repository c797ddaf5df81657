// A grid file as the tests read it back: the header fields decoded through
// the named offsets of gridout/grid_header.h, and the rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace suite_test {

struct GridFile {
  int32_t nc = 0, nr = 0;
  int32_t row_order = 0;  // 1: first stored row at YO; -2: rows reversed
  double delx = 0.0, dely = 0.0, xo = 0.0, yo = 0.0;
  float vmin = 0.0f, vmax = 0.0f;
  // The values as stored, first stored row first (empty when the file does
  // not hold exactly nc x nr values after its header).
  std::vector<float> stored;

  // Column i of the row j counted from YO (both from 1), row order applied.
  [[nodiscard]] float at(int32_t i, int32_t j) const;
  // Column i of the stored row `pos` (both from 1).
  [[nodiscard]] float stored_at(int32_t i, int32_t pos) const;
};

// The grid file in `bytes` (header and rows).
[[nodiscard]] GridFile read_grid(std::string_view bytes);
[[nodiscard]] GridFile read_grid_file(const std::string& path);

}  // namespace suite_test
