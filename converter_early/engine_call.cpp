// torrin's process entry and its MINC: the torrin engine with one cell size.
#include <iostream>

#include "converter_early/torrin.h"

namespace torrin {

int32_t engine_gridder(const minc::MincArgs& args) {
  return minc::minc_run(minc::kTorrinEngine, args);
}

int torrin_main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  suite::Console con(std::cin, std::cout, std::cerr, suite::Console::arguments(argc, argv),
                     suite::StopStyle::kTorrin);
  return run(con, engine_gridder);
}

}  // namespace torrin
