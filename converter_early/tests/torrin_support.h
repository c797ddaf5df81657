// Test support for torrin: small meshes and models, and runs of the main
// routine on string streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/mesh.h"
#include "common/section_data_file.h"
#include "converter_early/torrin.h"
#include "tests/support/files.h"
#include "tests/support/mesh_fixture.h"
#include "tests/support/temp_dir.h"

namespace torrin_test {

// Widths of a mesh along its three axes, with its origin.
struct MeshShape {
  float xor_ = 0.0f, yor = 0.0f, zor = 0.0f;
  std::vector<float> xw, yw, zw;
};

// 40 20 10 10 10 10 10 10 20 40 along x (IXSKIP 3, range 70..100 from 0),
// the same along y from 1000, layers 10 10 10 10 20 40 from 0 (IZSKIP 2,
// range -30..0).
inline MeshShape small_shape() {
  MeshShape s;
  s.xor_ = 0.0f;
  s.yor = 1000.0f;
  s.zor = 0.0f;
  s.xw = {40, 20, 10, 10, 10, 10, 10, 10, 20, 40};
  s.yw = s.xw;
  s.zw = {10, 10, 10, 10, 20, 40};
  return s;
}

inline std::string mesh_text(const MeshShape& s) {
  std::ostringstream t;
  t << s.xw.size() << " " << s.yw.size() << " " << s.zw.size() << "\r\n";
  t << s.xor_ << " " << s.yor << " " << s.zor << "\r\n";
  for (const auto* w : {&s.xw, &s.yw, &s.zw}) {
    for (float v : *w) t << v << " ";
    t << "\r\n";
  }
  return t.str();
}

// The mesh in memory, derived as torrin derives it.
inline suite::Mesh make_mesh(const MeshShape& s) {
  suite::Mesh m = suite_test::make_mesh(s.xor_, s.xw, s.yor, s.yw, s.zor, s.zw);
  torrin::derive_mesh(m);
  return m;
}

// A model of the shape's counts from a function of (i, j, k), in file order
// (rows, then columns, then layers fastest).
template <class F>
std::string model_text(const MeshShape& s, F value) {
  std::ostringstream t;
  t.precision(9);
  for (size_t j = 1; j <= s.yw.size(); ++j)
    for (size_t i = 1; i <= s.xw.size(); ++i)
      for (size_t k = 1; k <= s.zw.size(); ++k)
        t << value(static_cast<int32_t>(i), static_cast<int32_t>(j), static_cast<int32_t>(k))
          << "\r\n";
  return t.str();
}

template <class F>
suite::Model make_model(const suite::Mesh& m, F value) {
  suite::Model sus;
  sus.allocate(m);
  for (int32_t j = 1; j <= m.MY; ++j)
    for (int32_t i = 1; i <= m.MX; ++i)
      for (int32_t k = 1; k <= m.MZ; ++k) sus(i, j, k) = value(i, j, k);
  return sus;
}

// One MINC call of torrin: its arguments (the pointers cleared) and the two
// name buffers.
struct MincCallRecord {
  minc::MincArgs args;
  std::string outfil;  // the whole grid name buffer
  std::string datfil;  // the whole data name buffer
};

// One run of torrin's main routine.
struct RunResult {
  int status = -1;
  std::string out, err;
  std::vector<MincCallRecord> calls;  // the MINC calls, in order
  std::vector<std::string> data;      // "grddat.dat" as each call saw it
};

inline RunResult run_torrin(const std::vector<std::string>& args, const std::string& input = "",
                            int32_t status_of_call = 0) {
  std::istringstream in(input);
  std::ostringstream out, err;
  suite::Console con(in, out, err, args, suite::StopStyle::kTorrin);
  RunResult r;
  r.status = torrin::run(con, [&](const minc::MincArgs& a) {
    MincCallRecord c{a, std::string(a.outfil, static_cast<size_t>(a.outfil_len)),
                     std::string(a.datfil, static_cast<size_t>(a.datfil_len))};
    c.args.outfil = c.args.datfil = nullptr;
    c.args.datmin = c.args.datmax = nullptr;
    r.calls.push_back(c);
    r.data.push_back(suite_test::read_file(suite::kSectionDataFile));
    return status_of_call;
  });
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace torrin_test
