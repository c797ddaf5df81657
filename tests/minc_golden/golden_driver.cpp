// Runs a fixed set of engine calls (both engines; radius 0 and blanking;
// rotation; one block and many tiers; a 1001 x 1001 grid) one after the
// other in the current directory and leaves each grid file and run log
// behind as <case>.grd and <case>.log. The calls share one process, so the
// solver's count of diverging sweeps is carried from call to call as in a
// converter run.
//
// The data come from an integer generator and a polynomial field, so the
// input bytes depend on no library function.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/namebuf.h"
#include "common/section_data_file.h"
#include "common/stop.h"
#include "minc/engine_variant.h"
#include "minc/minc.h"

namespace {

struct Case {
  const char* name;
  bool torrin;
  int32_t nc, nr;
  float cell;
  int32_t points;
  float radius, rotation;
  int32_t iglog, nohead;
};

// Points lie uniformly over the grid's extent (a hole in the middle gives
// blanking work); torrin's blocks are half the size, so the same grid has
// more tiers there.
constexpr Case kCases[] = {
    {"kelvane_one_block", false, 60, 45, 10.0f, 400, 0.0f, 0.0f, 1, 1},
    {"kelvane_one_block_radius", false, 90, 70, 10.0f, 300, 25.0f, 0.0f, 1, 0},
    {"kelvane_tiers_radius", false, 400, 300, 5.0f, 12000, 30.0f, 0.0f, 2, 1},
    {"kelvane_rotated", false, 220, 160, 5.0f, 5000, 0.0f, 30.0f, 1, 1},
    {"kelvane_rotated_radius", false, 150, 180, 5.0f, 3000, 20.0f, -17.5f, 1, 0},
    {"kelvane_1001", false, 1001, 1001, 6.0f, 20000, 0.0f, 0.0f, 1, 1},
    {"kelvane_1001_radius", false, 1001, 1001, 6.0f, 200000, 30.0f, 0.0f, 1, 1},
    {"torrin_one_block", true, 50, 40, 10.0f, 300, 0.0f, 0.0f, 1, 0},
    {"torrin_tiers", true, 300, 260, 5.0f, 9000, 0.0f, 0.0f, 1, 0},
    {"torrin_tiers_radius", true, 280, 200, 5.0f, 6000, 25.0f, 0.0f, 2, 1},
    {"torrin_rotated", true, 160, 140, 5.0f, 4000, 15.0f, 25.0f, 1, 0},
    {"torrin_1001", true, 1001, 1001, 6.0f, 20000, 0.0f, 0.0f, 1, 0},
};

void write_data(const Case& c) {
  uint32_t s = 20250611u;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  };
  const float w = static_cast<float>(c.nc - 1) * c.cell;
  const float h = static_cast<float>(c.nr - 1) * c.cell;
  suite::SectionDataFile file("data.bin", 1);
  for (int32_t k = 0; k < c.points; ++k) {
    const float u = next(), v = next();
    if (u > 0.42f && u < 0.58f && v > 0.4f && v < 0.6f) continue;
    // A smooth field with a few bends, positive so that logarithms apply.
    const float a = 2.0f * u - 1.0f, b = 2.0f * v - 1.0f;
    const float z = 60.0f + 25.0f * a * (1.0f - a * a) - 18.0f * b * b * (1.0f - 0.5f * b) +
                    9.0f * a * b + 3.0f * next();
    file.put(2000.0f + u * w, 700.0f + v * h, z);
  }
  file.close();
}

}  // namespace

int main() {
  for (const Case& c : kCases) {
    try {
      write_data(c);
    } catch (const suite::RunFailure&) {
      std::fprintf(stderr, "golden_driver: cannot write data.bin\n");
      return 1;
    }
    const std::string out = suite::name_buffer(std::string(c.name) + ".grd");
    const std::string dat = suite::name_buffer("data.bin");
    float datmin = 0.0f, datmax = 0.0f;
    const int32_t ierr = minc::minc_run(c.torrin ? minc::kTorrinEngine : minc::kKelvaneEngine,
                                        {
                                            .outfil = out.data(),
                                            .outfil_len = static_cast<int32_t>(out.size()),
                                            .xoi = 2000.0f,
                                            .yoi = 700.0f,
                                            .delxi = c.cell,
                                            .delyi = c.cell,
                                            .nci = c.nc,
                                            .nri = c.nr,
                                            .radiusi = c.radius,
                                            .datfil = dat.data(),
                                            .datfil_len = static_cast<int32_t>(dat.size()),
                                            .izchani = 1,
                                            .dvali = -99999.0f,
                                            .maxchn = 1,
                                            .iglog = c.iglog,
                                            .nohead = c.nohead,
                                            .datmin = &datmin,
                                            .datmax = &datmax,
                                            .grdrot = c.rotation,
                                        });
    if (ierr != 0) {
      std::fprintf(stderr, "golden_driver: %s: IERR = %d\n", c.name, ierr);
      return 1;
    }
    if (std::rename("minc.log", (std::string(c.name) + ".log").c_str()) != 0) {
      std::fprintf(stderr, "golden_driver: %s: no run log\n", c.name);
      return 1;
    }
  }
  std::remove("data.bin");
  return 0;
}
