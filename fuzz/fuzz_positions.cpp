// augerine's drill-hole position file from arbitrary bytes: the first byte
// picks the number of header lines and the next three the columns of x, y
// and z (now and then beyond what a line may hold); the rest is the file.
// Every argument is given, so nothing is asked; the run samples a small
// model in a scratch directory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "drillhole/augerine.h"
#include "fuzz/fuzz_support.h"

namespace {

// Header lines 0..3; a column 1..8, or one past the line capacity.
std::string column(uint8_t b) {
  return std::to_string(b == 0xFF ? augerine::kMaxColumns + 1 : 1 + b % 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  suite_fuzz::lay_out_inputs();
  suite_fuzz::write_file("positions.txt", std::span<const uint8_t>(data + 4, size - 4));
  const std::vector<std::string> args = {
      suite_fuzz::kMeshName, suite_fuzz::kModelName, "positions.txt", std::to_string(data[0] % 4),
      column(data[1]),       column(data[2]),        column(data[3]), "samples.txt"};
  std::istringstream in;
  std::ostringstream out, err;
  (void)augerine::run(in, out, err, args);
  return 0;
}
