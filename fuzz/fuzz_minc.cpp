// The engine's data file from arbitrary bytes: MINC of either variant on a
// small grid in a scratch directory. The first 8 bytes pick the call (variant,
// log gridding, name without NUL, header value, channels, grid size, cell sizes,
// radius, rotation, origin, null value; byte 7 is not used); the rest is the
// data file.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "common/namebuf.h"
#include "fuzz/fuzz_support.h"
#include "minc/engine_variant.h"
#include "minc/minc.h"

namespace {

constexpr size_t kHeader = 8;
constexpr std::array<float, 8> kCells = {1.0f, 0.5f, 2.5f, 10.0f, 0.3f, 4.0f, 1.5f, 100.0f};
constexpr std::array<float, 8> kRadii = {0.0f, 1.0f, 3.0f, 10.0f, 25.0f, -1.0f, 0.5f, 6.0f};
constexpr std::array<float, 8> kRotations = {0.0f,  1.5f,   10.0f, 30.0f,
                                             45.0f, -30.0f, 90.0f, 200.0f};
constexpr std::array<float, 4> kOrigins = {0.0f, -5.0f, 10.5f, 1000.0f};
constexpr std::array<float, 4> kNulls = {-99999.0f, 0.0f, -1.0e32f, 1.0f};
// A rotated lattice is laid over the data: skip the rotation when the data
// would span more than this many cells.
constexpr double kMaxRotatedCells = 200.0;

// Largest extent in x or y of the records' positions in cells, or infinity
// when a position is not finite.
double data_extent(std::span<const uint8_t> bytes, int32_t maxchn, float cell) {
  const size_t record = 4 * static_cast<size_t>(maxchn + 2);
  constexpr float kBig = std::numeric_limits<float>::infinity();
  float lo[2] = {kBig, kBig}, hi[2] = {-kBig, -kBig};
  for (size_t at = 0; at + record <= bytes.size(); at += record) {
    for (size_t axis = 0; axis < 2; ++axis) {
      float v = 0.0f;
      std::memcpy(&v, bytes.data() + at + 4 * axis, 4);
      if (!std::isfinite(v)) return std::numeric_limits<double>::infinity();
      lo[axis] = std::fmin(lo[axis], v);
      hi[axis] = std::fmax(hi[axis], v);
    }
  }
  const double span = std::fmax(static_cast<double>(hi[0]) - static_cast<double>(lo[0]),
                                static_cast<double>(hi[1]) - static_cast<double>(lo[1]));
  return span / static_cast<double>(cell);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  suite_fuzz::clear_scratch_dir();
  const std::span<const uint8_t> records(data + kHeader, size - kHeader);
  suite_fuzz::write_file("data.bin", records);

  const uint8_t flags = data[0];
  const minc::EngineVariant& variant = (flags & 1) ? minc::kTorrinEngine : minc::kKelvaneEngine;
  const int32_t maxchn = 1 + ((flags >> 4) & 3);
  const int32_t izchan = 1 + ((flags >> 6) & 3);
  const float delx = kCells[data[3] & 7];
  const float dely = kCells[(data[3] >> 3) & 7];
  float rotation = kRotations[(data[5] >> 3) & 7];
  if (rotation != 0.0f &&
      !(data_extent(records, maxchn, std::fmin(delx, dely)) <= kMaxRotatedCells))
    rotation = 0.0f;

  // A data name without NUL (blank padded) is accepted by an unrotated
  // kelvane call only; both kinds of name are tried.
  const std::string datfil =
      (flags & 8) ? std::string("data.bin") + std::string(72, ' ') : suite::name_buffer("data.bin");
  const std::string outfil = suite::name_buffer("out.grd");
  float datmin = 0.0f, datmax = 0.0f;
  const minc::MincArgs args{
      .outfil = outfil.data(),
      .outfil_len = static_cast<int32_t>(outfil.size()),
      .xoi = kOrigins[data[6] & 3],
      .yoi = kOrigins[(data[6] >> 2) & 3],
      .delxi = delx,
      .delyi = dely,
      .nci = 1 + data[1] % 40,
      .nri = 1 + data[2] % 40,
      .radiusi = kRadii[data[5] & 7],
      .datfil = datfil.data(),
      .datfil_len = static_cast<int32_t>(datfil.size()),
      .izchani = izchan,
      .dvali = kNulls[(data[6] >> 4) & 3],
      .maxchn = maxchn,
      .iglog = (flags & 2) ? 2 : 1,
      .nohead = (data[4] & 3) - 1,
      .datmin = &datmin,
      .datmax = &datmax,
      .grdrot = rotation,
  };
  (void)minc::minc_run(variant, args);
  return 0;
}
