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

// A run small enough to carry on into the section driver.
bool small_run(const kelvane::KelvaneRun& run) {
  if (!(run.GCELL >= suite_fuzz::kMinCell)) return false;
  if (kelvane::is_traverse_order(run.MSHORD)) return true;
  return suite_fuzz::few_sections(static_cast<double>(run.XSTART), static_cast<double>(run.XEND),
                                  static_cast<double>(run.XINC));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto [args, typed] = suite_fuzz::dialogue(kArgs, {data, size});
  std::istringstream in(typed);
  std::ostringstream out, err;
  suite::Console con(in, out, err, args);

  suite_fuzz::EngineBudget budget;
  const kelvane::MincCall small_minc = [&](const minc::MincArgs& a) -> int32_t {
    return budget.allows(a) ? kelvane::call_kelvane_minc(a) : 0;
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
