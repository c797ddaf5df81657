// brimlet's console dialogue from arbitrary standard input: the first byte
// says how many of a fixed set of arguments are given, the other bytes are
// what is typed (names, limits, the value, overwrite answers). The run fills
// a small model in a scratch directory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fill/brimlet.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::vector<std::string> kArgs = {suite_fuzz::kMeshName,
                                        suite_fuzz::kModelName,
                                        "filled.den",
                                        "10",
                                        "50",
                                        "20",
                                        "60",
                                        "60",
                                        "90",
                                        "0.5"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto [args, typed] = suite_fuzz::dialogue(kArgs, {data, size});
  std::istringstream in(typed);
  std::ostringstream out, err;
  (void)brimlet::run(in, out, err, args);
  return 0;
}
