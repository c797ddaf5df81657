// A console over string streams: arguments and typed input given, standard
// output and standard error kept for the test to look at.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"

namespace suite_test {

struct CapturedConsole {
  explicit CapturedConsole(std::vector<std::string> args = {}, std::string input = {},
                           suite::StopStyle style = suite::StopStyle::kStandard);
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  suite::Console con;
};

}  // namespace suite_test
