/*
 * Opens a grid file, checks its fixed-size header, and reads rows of float32 values on demand.
 * GridFile's constructor checks that the path is a regular file, reads the header, and passes it
 * with the file size to parse_header. parse_header throws GridError with a reason for any
 * inconsistency and otherwise returns the geometry. The file stays open for read_row, which seeks
 * by row order and converts little-endian words to host order. scan_grid reads every row in chunks
 * of at most kChunk values to count values, nulls and positives and to find the ranges; it rejects
 * NaN and infinity.
 */
#include "gridtool/grid_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "gridout/grid_header.h"

namespace gridtool {
namespace {

// Little-endian words of the header, whatever the byte order of the host.
uint32_t u32_at(std::span<const std::byte> h, size_t off) {
  // Byte off is the least significant, so bytes 04 00 00 00 give 4.
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(h[off + i]) << (8 * i);
  return v;
}
uint64_t u64_at(std::span<const std::byte> h, size_t off) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v |= static_cast<uint64_t>(h[off + i]) << (8 * i);
  return v;
}
int32_t i32_at(std::span<const std::byte> h, size_t off) {
  // bit_cast keeps the bits unchanged, so negative integers and floats come through intact.
  return std::bit_cast<int32_t>(u32_at(h, off));
}
float f32_at(std::span<const std::byte> h, size_t off) {
  return std::bit_cast<float>(u32_at(h, off));
}
double f64_at(std::span<const std::byte> h, size_t off) {
  return std::bit_cast<double>(u64_at(h, off));
}

// Prints up to nine significant digits, which is enough to show any float32 value exactly in a
// message.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

void check_spacing(double d, const char* what) {
  // isfinite is checked first because NaN fails every comparison and would pass the d <= 0.0 test.
  if (!std::isfinite(d) || d <= 0.0) {
    throw GridError(std::string("bad header: ") + what + " spacing is " + num(d) +
                    ", not a positive number");
  }
}

void check_position(double v, const char* what) {
  if (!std::isfinite(v)) throw GridError(std::string("bad header: ") + what + " is " + num(v));
}

// Rows are little-endian words; swap them on a big-endian host.
void to_host(std::span<float> row) {
  if constexpr (std::endian::native == std::endian::big) {
    for (float& v : row) {
      uint32_t u = std::bit_cast<uint32_t>(v);
      // Reverses the four bytes, so 0x11223344 becomes 0x44332211.
      u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
      v = std::bit_cast<float>(u);
    }
  }
}

}  // namespace

GridGeometry parse_header(std::span<const std::byte> header, uint64_t size) {
  using namespace gridout;
  // Checked first so that an empty file gets its own message.
  if (size == 0) throw GridError("empty file");
  // Both sizes are checked: the size from stat, and the number of bytes actually read, which can
  // be fewer.
  if (size < kGridHeaderBytes || header.size() < kGridHeaderBytes) {
    throw GridError("too short for a grid: " + std::to_string(size) +
                    " bytes, the header alone has 512");
  }
  const int32_t value_size = i32_at(header, kOffValueSize);
  if (value_size != 4) {
    throw GridError("not a grid file: the first word is " + std::to_string(value_size) +
                    ", not 4 (a header-less grid from the engine carries no sizes and "
                    "cannot be read)");
  }
  const int32_t two = i32_at(header, kOffTwo);
  if (two != 2) {
    throw GridError("not a grid file: the word at byte 4 is " + std::to_string(two) + ", not 2");
  }
  GridGeometry g;
  g.nc = i32_at(header, kOffNc);
  g.nr = i32_at(header, kOffNr);
  g.row_order = i32_at(header, kOffRowOrder);
  g.delx = f64_at(header, kOffDelx);
  g.dely = f64_at(header, kOffDely);
  g.xo = f64_at(header, kOffXo);
  g.yo = f64_at(header, kOffYo);
  g.header_min = f32_at(header, kOffMin);
  g.header_max = f32_at(header, kOffMax);
  if (g.nc <= 0) throw GridError("bad header: column count is " + std::to_string(g.nc));
  if (g.nr <= 0) throw GridError("bad header: row count is " + std::to_string(g.nr));
  if (g.values() > kMaxValues) {
    throw GridError("bad header: " + std::to_string(g.nc) + " x " + std::to_string(g.nr) +
                    " values are more than 2^31");
  }
  // Code 1 stores row 0 first; code -2 stores rows from the last to the first, as the position in
  // read_row shows.
  if (g.row_order != 1 && g.row_order != -2) {
    throw GridError("bad header: row order code is " + std::to_string(g.row_order) +
                    ", not 1 or -2");
  }
  check_spacing(g.delx, "x");
  check_spacing(g.dely, "y");
  check_position(g.xo, "x origin");
  check_position(g.yo, "y origin");
  // The far edges of the outermost cells must be numbers too.
  check_position(g.x_last() + g.delx, "x extent");
  check_position(g.y_last() + g.dely, "y extent");
  // A 3 x 2 grid needs the header plus 24 bytes. Larger files are accepted, and the surplus goes
  // into extra_.
  const uint64_t need = kGridHeaderBytes + 4u * static_cast<uint64_t>(g.values());
  if (size < need) {
    throw GridError("truncated: the header promises " + std::to_string(g.nc) + " x " +
                    std::to_string(g.nr) + " values (" + std::to_string(need) +
                    " bytes), the file has " + std::to_string(size));
  }
  return g;
}

GridFile::GridFile(const std::string& path) {
  // errno is cleared so that strerror reports fopen's own failure.
  errno = 0;
  f_ = std::fopen(path.c_str(), "rb");
  if (f_ == nullptr) throw GridError(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  // If fstat fails, st stays zeroed, S_ISDIR is false, and the message is "not a regular file".
  if (::fstat(::fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f_);
    f_ = nullptr;
    throw GridError(S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
  }
  size_ = static_cast<uint64_t>(st.st_size);
  std::vector<std::byte> header(gridout::kGridHeaderBytes);
  // An empty file is not read; got stays 0, and parse_header reports the file as empty.
  const size_t got = size_ == 0 ? 0 : std::fread(header.data(), 1, header.size(), f_);
  try {
    geo_ = parse_header(std::span<const std::byte>(header.data(), got), size_);
  } catch (...) {
    std::fclose(f_);
    f_ = nullptr;
    throw;
  }
  // This cannot underflow: parse_header has already ensured the size is at least the header plus
  // all values.
  extra_ = size_ - (gridout::kGridHeaderBytes + 4u * static_cast<uint64_t>(geo_.values()));
}

GridFile::~GridFile() {
  if (f_ != nullptr) std::fclose(f_);
}

void GridFile::read_row(int32_t row, int32_t first_col, std::span<float> out) const {
  const auto n = out.size();
  // The sum is computed in 64 bits so that first_col + n cannot overflow int32.
  if (row < 0 || row >= geo_.nr || first_col < 0 ||
      static_cast<int64_t>(first_col) + static_cast<int64_t>(n) > geo_.nc) {
    throw GridError("row or column out of range");
  }
  // With code -2 and nr = 5, row 0 is at stored position 4.
  const int64_t pos = geo_.row_order == 1 ? row : (geo_.nr - 1 - row);
  // With nc = 10, position 2 and first_col 3, the offset is the header plus (2 * 10 + 3) * 4 = 92
  // bytes.
  const auto offset = static_cast<off_t>(gridout::kGridHeaderBytes) +
                      (static_cast<off_t>(pos) * geo_.nc + first_col) * 4;
  // A short read, for example from a file that shrank after opening, throws. The row number in the
  // message is 1-based.
  if (::fseeko(f_, offset, SEEK_SET) != 0 || std::fread(out.data(), 4, n, f_) != n) {
    throw GridError("read failed in row " + std::to_string(row + 1) +
                    " (file changed or unreadable)");
  }
  to_host(out);
}

GridStats scan_grid(const GridFile& grid) {
  const GridGeometry& g = grid.geometry();
  std::vector<float> buf(static_cast<size_t>(std::min(g.nc, kChunk)));
  GridStats s;
  // The flags let vmin, vmax and min_positive start from the first non-null value and the first
  // positive value, instead of from a sentinel.
  bool first = true, first_pos = true;
  for (int32_t j = 0; j < g.nr; ++j) {
    for (int32_t c0 = 0; c0 < g.nc; c0 += kChunk) {
      const std::span<float> part(buf.data(), static_cast<size_t>(std::min(kChunk, g.nc - c0)));
      grid.read_row(j, c0, part);
      for (size_t i = 0; i < part.size(); ++i) {
        const float v = part[i];
        // This check runs before is_null, so NaN is never counted as a null. Nodes are reported
        // 1-based, as (column, row).
        if (!std::isfinite(v)) {
          throw GridError("node (" + std::to_string(static_cast<size_t>(c0) + i + 1) + ", " +
                          std::to_string(j + 1) + ") holds " +
                          (std::isnan(v) ? "NaN" : "an infinite value") +
                          "; a grid holds numbers and nulls (-1.0E32)");
        }
        if (is_null(v)) {
          ++s.nulls;
          continue;
        }
        ++s.values;
        if (first || v < s.vmin) s.vmin = v;
        if (first || v > s.vmax) s.vmax = v;
        first = false;
        if (v > 0.0f) {
          ++s.positives;
          if (first_pos || v < s.min_positive) s.min_positive = v;
          first_pos = false;
        }
      }
    }
  }
  return s;
}

}  // namespace gridtool
