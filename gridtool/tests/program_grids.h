// Grid files as users get them: a kelvane section, a torrin section (rows
// stored highest first) and a grid of the engine called from outside with a
// search radius, so that nodes far from the data are null.
#pragma once

#include <dlfcn.h>

// The engine library is loaded at run time: the header gives the type of MINC.
#define MINC_NO_PROTOTYPES
#include <minc.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/namebuf.h"
#include "gridtool_support.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace gridtool_test {

inline std::string example(const char* name) {
  return std::string(SUITE_SOURCE_DIR) + "/examples/" + name;
}

// kelvane's x section at 4500 of the bundled example: row order 1.
inline std::string kelvane_section(const suite_test::TempDir& dir) {
  const suite_test::RunResult r =
      suite_test::run_program(GRIDTOOL_TEST_KELVANE,
                              {example("mesh.msh"), example("model_sus.den"), "x", "4500", "4500",
                               "100", "12.5", "sect", "0"},
                              "", dir.path());
  if (r.status != 0) throw std::runtime_error("kelvane failed: " + r.err);
  return dir.file("sect_4500.grd");
}

// torrin's y section at 7500 of the bundled example: row order -2.
inline std::string torrin_section(const suite_test::TempDir& dir) {
  const suite_test::RunResult r = suite_test::run_program(
      GRIDTOOL_TEST_TORRIN,
      {example("mesh.msh"), example("model_sus.den"), "y", "7500", "7500", "100", "10", "tsect"},
      "", dir.path());
  if (r.status != 0) throw std::runtime_error("torrin failed: " + r.err);
  return dir.file("tsect_7500.grd");
}

using MincEntry = minc_kelvane_fn*;

// MINC of the engine library on two clusters of points with a search
// radius of 30 on a 5 m grid: everything away from the clusters is null.
inline std::string engine_grid(const suite_test::TempDir& dir) {
  void* lib = ::dlopen(GRIDTOOL_TEST_MINC, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) throw std::runtime_error("cannot load the engine library");
  auto minc = reinterpret_cast<MincEntry>(::dlsym(lib, "MINC"));
  if (minc == nullptr) throw std::runtime_error("no MINC in the engine library");
  // The engine's scratch files and run log land in the working directory.
  const suite_test::TempDir scratch("gridtool_engine", suite_test::kEnter);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> rec;
  for (int k = 0; k < 120; ++k) {
    const float cx = k % 2 == 0 ? 520.0f : 800.0f, cy = k % 2 == 0 ? 1130.0f : 1260.0f;
    const float x = cx + 60.0f * u(rng), y = cy + 50.0f * u(rng);
    rec.insert(rec.end(), {x, y, 100.0f + 20.0f * std::sin(x / 40.0f) - 0.05f * y});
  }
  suite_test::write_floats(dir.file("pts.dat"), rec);
  const std::string out = suite::name_buffer(dir.file("engine.grd"));
  const std::string dat = suite::name_buffer(dir.file("pts.dat"));
  const float xo = 500.0f, yo = 1100.0f, cell = 5.0f, radius = 30.0f, dval = -99999.0f, rot = 0.0f;
  float dmin = 0.0f, dmax = 0.0f;
  const int32_t nc = 80, nr = 50, chan = 1, maxchn = 1, iglog = 1, nohead = 1;
  int32_t ierr = 0;
  minc(out.data(), static_cast<int32_t>(out.size()), &xo, &yo, &cell, &cell, &nc, &nr, &radius,
       dat.data(), static_cast<int32_t>(dat.size()), &chan, &dval, &maxchn, &iglog, &nohead, &dmin,
       &dmax, &rot, &ierr);
  ::dlclose(lib);
  if (ierr != 0) throw std::runtime_error("MINC failed: " + std::to_string(ierr));
  return dir.file("engine.grd");
}

}  // namespace gridtool_test
