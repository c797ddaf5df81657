// torrin's console dialogue from arbitrary standard input: the first byte
// says how many of a fixed set of arguments are given, the other bytes are
// what is typed. The run works on a small mesh in a scratch directory. The
// answers are first read the way torrin reads them, to leave out runs that
// would walk very many sections or grid with a tiny cell; at most two engine
// calls of a run grid small grids, so no run takes long.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/converter_dialogue.h"
#include "common/dialogue.h"
#include "common/stop.h"
#include "converter_early/torrin.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace converter = suite::converter;

const std::vector<std::string> kArgs = {
    suite_fuzz::kMeshName, suite_fuzz::kModelName, "y", "35", "65", "10", "5", "sect"};

// Reads the answers in torrin's order (the mesh is read between the first
// two, without input) and tells whether the run stays small. A dialogue
// that ends early ends torrin at the same answer, so it is small too.
bool small_run(const std::vector<std::string>& args, const std::string& typed) {
  std::istringstream in(typed);
  std::ostringstream sink;
  suite::Console con(in, sink, sink, args, suite::StopStyle::kTorrin);
  suite::Answer text;
  float start = 0.0f, end = 0.0f, inc = 0.0f, cell = 0.0f;
  try {
    suite::ask(con, converter::kMeshQ, text);
    suite::ask(con, converter::kModelQ, text);
    suite::ask(con, {3, "", suite::AnswerStyle::kFirstValue}, text);
    suite::ask_numbers(con, converter::kStartQ, {start});
    suite::ask_numbers(con, converter::kEndQ, {end});
    suite::ask_numbers(con, converter::kIncQ, {inc});
    if (inc == 0.0f) return true;
    suite::ask_numbers(con, converter::kCellQ, {cell});
  } catch (const suite::RunFailure&) {
    return true;
  } catch (const suite::ProgramStop&) {
    return true;
  }
  if (!(cell > 0.0f)) return true;
  if (!(cell >= suite_fuzz::kMinCell)) return false;
  return suite_fuzz::few_sections(std::fmin(static_cast<double>(start), static_cast<double>(end)),
                                  std::fmax(static_cast<double>(start), static_cast<double>(end)),
                                  std::fabs(static_cast<double>(inc)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto [args, typed] = suite_fuzz::dialogue(kArgs, {data, size});
  if (!small_run(args, typed)) return 0;

  std::istringstream in(typed);
  std::ostringstream out, err;
  suite::Console con(in, out, err, args, suite::StopStyle::kTorrin);
  suite_fuzz::EngineBudget budget;
  const torrin::Gridder small_minc = [&](const minc::MincArgs& a) -> int32_t {
    return budget.allows(a) ? torrin::engine_gridder(a) : 0;
  };
  (void)torrin::run(con, small_minc);
  return 0;
}
