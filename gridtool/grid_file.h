// Reading grid files: the 512-byte header checked field by field, then the
// rows on demand, so that grids larger than memory can be summarised,
// drawn and exported. Every failure is a GridError with a one-line reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "common/numbers.h"

namespace gridtool {

// The suite's null value; values at or below its threshold are nulls.
using suite::kNull;
// Largest number of values a grid may hold.
inline constexpr int64_t kMaxValues = int64_t{1} << 31;
// Values read at a time from a long row, so that no row needs to fit in
// memory at once.
inline constexpr int32_t kChunk = 1 << 20;

[[nodiscard]] inline bool is_null(float v) { return v <= suite::kNullThreshold; }

// A reason why a file cannot be read or written, one line without the name.
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The header fields a reader needs.
struct GridGeometry {
  int32_t nc = 0;         // columns, along x
  int32_t nr = 0;         // rows, along y
  int32_t row_order = 1;  // 1: first file row is input row 1 (lowest y); -2: reversed
  double delx = 0.0;
  double dely = 0.0;
  double xo = 0.0;  // x of node (1, 1)
  double yo = 0.0;  // y of node (1, 1), the lowest row whatever the row order
  float header_min = 0.0f;
  float header_max = 0.0f;

  [[nodiscard]] int64_t values() const { return int64_t{nc} * nr; }
  [[nodiscard]] double x_at(int64_t col) const { return xo + static_cast<double>(col) * delx; }
  [[nodiscard]] double y_at(int64_t row) const { return yo + static_cast<double>(row) * dely; }
  [[nodiscard]] double x_last() const { return x_at(nc - 1); }
  [[nodiscard]] double y_last() const { return y_at(nr - 1); }
};

// Checks a header held in memory against the size of its file and returns
// its geometry. `size` is the whole file's size in bytes.
[[nodiscard]] GridGeometry parse_header(std::span<const std::byte> header, uint64_t size);

// One open grid file.
class GridFile {
 public:
  // Opens and checks the file; throws GridError.
  explicit GridFile(const std::string& path);
  ~GridFile();
  GridFile(const GridFile&) = delete;
  GridFile& operator=(const GridFile&) = delete;

  [[nodiscard]] const GridGeometry& geometry() const { return geo_; }
  [[nodiscard]] uint64_t file_size() const { return size_; }
  // Bytes after the last row (0 when the size matches the header).
  [[nodiscard]] uint64_t extra_bytes() const { return extra_; }

  // Values first_col .. first_col + out.size() - 1 of input row `row`
  // (0 = lowest y); throws GridError on a short read.
  void read_row(int32_t row, int32_t first_col, std::span<float> out) const;
  // The whole row; `out` holds at least nc values.
  void read_row(int32_t row, std::span<float> out) const {
    read_row(row, 0, out.first(static_cast<size_t>(geo_.nc)));
  }

 private:
  std::FILE* f_ = nullptr;
  GridGeometry geo_;
  uint64_t size_ = 0;
  uint64_t extra_ = 0;
};

// What a pass over every node finds.
struct GridStats {
  int64_t nulls = 0;
  int64_t values = 0;  // non-null nodes
  float vmin = 0.0f;   // over non-null nodes; meaningful when values > 0
  float vmax = 0.0f;
  float min_positive = 0.0f;  // smallest value > 0, when positives > 0
  int64_t positives = 0;
};

// Reads every row once; a NaN or infinite value is a GridError naming its node.
[[nodiscard]] GridStats scan_grid(const GridFile& grid);

}  // namespace gridtool
