// kelvane's console dialogue from arbitrary standard input: the first byte
// says how many of a fixed set of arguments are given, the other bytes are
// what is typed. The run works on a small mesh in a scratch directory; runs
// that would grid many sections or large grids end after the dialogue, and
// at most two engine calls of a run grid small grids, so no run takes long.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "converter/kelvane_main.h"
#include "converter/secgrd.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::vector<std::string> kArgs = {
    suite_fuzz::kMeshName, suite_fuzz::kSusModelName, "x", "30", "60", "10", "5", "sect", "0"};

// Sections whose positions lie on the mesh, and all positions walked.
constexpr double kMaxSectionsOnMesh = 100.0;
constexpr double kMaxPositions = 1.0e6;
// Cell sizes below this make grids of more than about 64 nodes a side.
constexpr float kMinCell = suite_fuzz::kMeshExtent / 64.0f;
constexpr int64_t kMaxEngineNodes = 4096;

// A run small enough to carry on into the section driver.
bool small_run(const kelvane::KelvaneRun& run) {
  if (!(run.GCELL >= kMinCell)) return false;
  if (kelvane::is_traverse_order(run.MSHORD)) return true;
  const double inc = static_cast<double>(run.XINC);
  const double start = static_cast<double>(run.XSTART), end = static_cast<double>(run.XEND);
  const double on_mesh =
      (std::fmin(end, static_cast<double>(suite_fuzz::kMeshExtent)) - std::fmax(start, 0.0)) / inc;
  return on_mesh <= kMaxSectionsOnMesh && (end - start) / inc <= kMaxPositions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  suite_fuzz::lay_out_inputs();
  const std::vector<std::string> args(kArgs.begin(),
                                      kArgs.begin() + static_cast<long>(data[0] % 10));
  std::istringstream in(suite_fuzz::answers({data + 1, size - 1}));
  std::ostringstream out, err;
  suite::Console con(in, out, err, args);

  int32_t engine_calls = 0;
  const kelvane::MincCall small_minc = [&](const minc::MincArgs& a) -> int32_t {
    if (int64_t{a.nci} * a.nri > kMaxEngineNodes || ++engine_calls > 2) return 0;
    return kelvane::call_kelvane_minc(a);
  };
  (void)suite::run_program(con, [&] {
    kelvane::KelvaneRun run;
    kelvane::kelvane_start(con, run);
    if (!small_run(run)) return;
    const kelvane::SecgrdInput sin{run.SUSF,   run.FILOUT, run.MSHORD, run.ISMAG,
                                   run.ISTYLE, run.mesh,   run.model,  run.GCELL,
                                   run.XINC,   run.XSTART, run.XEND};
    kelvane::SecgrdState state;
    kelvane::SECGRD(con, sin, state, small_minc);
  });
  return 0;
}
