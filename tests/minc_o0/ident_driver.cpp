// Grids a fixed set of cases with both engine builds and leaves the grid
// files and run logs behind, for comparison between optimisation levels.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/section_data_file.h"
#include "common/stop.h"
#include "minc/minc.h"

namespace {

// One gridding run: which engine, grid size and spacing, search radius, rotation and iglog.
struct Case {
  const char* name;
  bool torrin;
  int32_t nc, nr;
  float cell, radius, rotation;
  int32_t iglog;
};

// Four kelvane cases and two torrin cases, each differing in grid size, radius, rotation or iglog.
constexpr Case kCases[] = {
    {"one_block", false, 60, 45, 10.0f, 0.0f, 0.0f, 1},
    {"tiers", false, 400, 300, 5.0f, 0.0f, 0.0f, 1},
    {"radius", false, 150, 120, 5.0f, 30.0f, 0.0f, 2},
    {"rotated", false, 120, 90, 5.0f, 0.0f, 30.0f, 1},
    {"torrin_tiers", true, 300, 260, 5.0f, 0.0f, 0.0f, 1},
    {"torrin_radius", true, 120, 100, 5.0f, 25.0f, 0.0f, 2},
};

// Positions come from a fixed linear congruential generator, so every build reads the same
// sequence of x and y.
void write_data(const Case& c) {
  suite::SectionDataFile file("data.bin", 1);
  uint32_t s = 12345u;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    // The top 24 bits of the state, divided by 2^24, give a value in [0, 1).
    return static_cast<float>(s >> 8) / 16777216.0f;
  };
  // For example, 60 x 45 gives 2700 / 7 = 385 tries before the hole removes some.
  const int32_t n = c.nc * c.nr / 7;
  const float w = static_cast<float>(c.nc - 1) * c.cell;
  const float h = static_cast<float>(c.nr - 1) * c.cell;
  for (int32_t k = 0; k < n; ++k) {
    // Leave a hole in the middle so that blanking has work to do.
    const float x = next() * w, y = next() * h;
    // Drops points within 10% of the width and height of the centre, leaving a hole of 20% by 20%
    // of the extent.
    if (std::fabs(x - 0.5f * w) < 0.1f * w && std::fabs(y - 0.5f * h) < 0.1f * h) continue;
    // Offsetting by the origin (1000, 500) puts the points over the grid's extent.
    file.put(1000.0f + x, 500.0f + y,
             50.0f + 20.0f * std::sin(x / (7.0f * c.cell)) * std::cos(y / (11.0f * c.cell)));
  }
  file.close();
}

}  // namespace

int main() {
  for (const Case& c : kCases) {
    try {
      write_data(c);
    } catch (const suite::RunFailure&) {
      std::fprintf(stderr, "cannot write data.bin\n");
      return 1;
    }
    // Names go into 80-byte blank-padded buffers with a NUL after the name; "data.bin" with its
    // NUL is 9 bytes.
    std::vector<char> out(80, ' '), dat(80, ' ');
    const std::string grid = std::string(c.name) + ".grd";
    std::memcpy(out.data(), grid.c_str(), grid.size() + 1);
    std::memcpy(dat.data(), "data.bin", 9);
    const int32_t ierr = minc::minc_run(c.torrin ? minc::kTorrinEngine : minc::kKelvaneEngine,
                                        {
                                            .outfil = out.data(),
                                            .outfil_len = 80,
                                            .xoi = 1000.0f,
                                            .yoi = 500.0f,
                                            .delxi = c.cell,
                                            .delyi = c.cell,
                                            .nci = c.nc,
                                            .nri = c.nr,
                                            .radiusi = c.radius,
                                            .datfil = dat.data(),
                                            .datfil_len = 80,
                                            .izchani = 1,
                                            .dvali = -99999.0f,
                                            .maxchn = 1,
                                            .iglog = c.iglog,
                                            .nohead = c.torrin ? 0 : 1,
                                            .grdrot = c.rotation,
                                        });
    if (ierr != 0) {
      std::fprintf(stderr, "%s: IERR = %d\n", c.name, ierr);
      return 1;
    }
    // The result of rename is ignored, so a missing minc.log only leaves that case without a .log
    // file.
    std::rename("minc.log", (std::string(c.name) + ".log").c_str());
  }
  // Only the input is removed; the grid and log files stay for comparison.
  std::remove("data.bin");
  return 0;
}
