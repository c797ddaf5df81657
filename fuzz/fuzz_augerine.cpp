// augerine's console dialogue from arbitrary standard input: the first byte
// says how many of a fixed set of arguments are given, the other bytes are
// what is typed (names, header count, column numbers). The run samples a
// small model at the positions of a small file in a scratch directory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "drillhole/augerine.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::vector<std::string> kArgs = {
    suite_fuzz::kMeshName, suite_fuzz::kModelName, suite_fuzz::kPositionsName, "1", "2", "3", "4",
    "samples.txt"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto [args, typed] = suite_fuzz::dialogue(kArgs, {data, size});
  std::istringstream in(typed);
  std::ostringstream out, err;
  (void)augerine::run(in, out, err, args);
  return 0;
}
