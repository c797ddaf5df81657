// The command line of gridtool: VERB [options] FILE..., usage text,
// messages "gridtool: FILE: what is wrong" and the exit status.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gridtool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// The version reported by --version, e.g. "gridtool 1.0.0".
[[nodiscard]] std::string version_line();

// Runs one command line (without the program name); returns the exit status.
[[nodiscard]] int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gridtool
