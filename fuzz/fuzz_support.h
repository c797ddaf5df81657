// What the fuzz targets share: a private working directory that every run
// writes into, the small input files the programs are pointed at, and the
// console answers made safe to hand to a program.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace suite_fuzz {

// A directory of this process under the temporary directory, made the working
// directory on first use and removed at exit. The programs write every output
// (grids, data and scratch files, logs) by a name relative to it. The name is
// held in a buffer that is never destroyed, so the exit handler can use it.
inline const std::string& scratch_dir() {
  static const std::string* dir = [] {
    std::string name = (std::filesystem::temp_directory_path() / "suite_fuzz_XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr || ::chdir(name.c_str()) != 0) {
      std::perror("suite_fuzz: no scratch directory");
      std::abort();
    }
    auto* kept = new std::string(name);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
      std::filesystem::remove_all(scratch_dir(), ec);
    });
    return kept;
  }();
  return *dir;
}

inline void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void write_file(const std::string& name, std::span<const uint8_t> bytes) {
  write_file(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Empties the scratch directory (entering it on first use), so that no file
// of an earlier run changes what this run does.
inline void clear_scratch_dir() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_dir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
}

// Console answers from fuzz bytes. A slash becomes an underscore, so a file
// named in an answer is always one of the scratch directory: nothing is
// written elsewhere, and nothing such as /dev/zero or /dev/stdin is read.
inline std::string answers(std::span<const uint8_t> bytes) {
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (char& c : text)
    if (c == '/') c = '_';
  return text;
}

// The mesh the program targets work on: 8 x 8 x 8 cells over 0..100 in x and
// y and 100 down to 40 in z, with wider outer columns, rows and bottom layers,
// so that every program's skip counts and mesh range leave a core of cells.
inline constexpr const char* kMeshName = "mesh.msh";
inline constexpr const char* kMeshText =
    "8 8 8\r\n"
    "0.0 0.0 100.0\r\n"
    "20.0 6*10.0 20.0\r\n"
    "20.0 6*10.0 20.0\r\n"
    "6*5.0 10.0 20.0\r\n";
inline constexpr int32_t kMeshCells = 8 * 8 * 8;
// The largest extent of the mesh along an axis.
inline constexpr float kMeshExtent = 100.0f;

// Models over that mesh: small positive values (susceptibilities), with a
// few zero, negative and null cells. The same values under a name that marks
// a susceptibility model and under a plain name.
inline constexpr const char* kSusModelName = "model_sus.den";
inline constexpr const char* kModelName = "model.den";
inline std::string model_text() {
  std::string text;
  for (int32_t n = 0; n < kMeshCells; ++n) {
    if (n % 37 == 5)
      text += "-1.0E+32\r\n";
    else if (n % 23 == 7)
      text += "-0.25\r\n";
    else if (n % 19 == 3)
      text += "0.0\r\n";
    else
      text += "0.00" + std::to_string(1 + n % 9) + std::to_string(n % 7) + "\r\n";
  }
  return text;
}

// Drill-hole positions inside and outside that mesh: a header line, then
// sample number, x, y, z and a hole name.
inline constexpr const char* kPositionsName = "holes.xyz";
inline constexpr const char* kPositionsText =
    "no x y z hole\r\n"
    "1 35.0 45.0 90.0 DH1\r\n"
    "2 55.5 20.0 60.0 DH1\r\n"
    "3 -5.0 45.0 90.0 DH2\r\n"
    "4 50.0 50.0 99.0 DH2\r\n";

// Clears the scratch directory and writes the mesh, both models and the
// position file into it.
inline void lay_out_inputs() {
  clear_scratch_dir();
  static const std::string model = model_text();
  write_file(kMeshName, kMeshText);
  write_file(kSusModelName, model);
  write_file(kModelName, model);
  write_file(kPositionsName, kPositionsText);
}

// A program's dialogue from fuzz bytes (at least one): the first byte says how
// many of the fixed arguments are on the command line, none to all of them;
// the other bytes are what is typed. Lays out the input files first.
struct Dialogue {
  std::vector<std::string> args;
  std::string typed;
};
inline Dialogue dialogue(const std::vector<std::string>& fixed_args,
                         std::span<const uint8_t> bytes) {
  lay_out_inputs();
  const auto given = static_cast<long>(bytes[0] % (fixed_args.size() + 1));
  return {{fixed_args.begin(), fixed_args.begin() + given}, answers(bytes.subspan(1))};
}

// Bounds that keep a converter run quick. Cell sizes below kMinCell make grids
// of more than about 64 nodes a side.
inline constexpr float kMinCell = kMeshExtent / 64.0f;

// Whether sections from lo to hi by step (lo <= hi, step > 0) stay few: at most
// 100 positions on the mesh and a million walked in all.
inline bool few_sections(double lo, double hi, double step) {
  const double on_mesh =
      (std::fmin(hi, static_cast<double>(kMeshExtent)) - std::fmax(lo, 0.0)) / step;
  return on_mesh <= 100.0 && (hi - lo) / step <= 1.0e6;
}

// The engine calls a run may make in full: two, of at most 4096 nodes. The
// others return 0 without gridding.
class EngineBudget {
 public:
  template <class Args>
  bool allows(const Args& a) {
    return int64_t{a.nci} * a.nri <= 4096 && ++calls_ <= 2;
  }

 private:
  int32_t calls_ = 0;
};

}  // namespace suite_fuzz
