// Runs a program as a user would: fork and exec with arguments, standard
// input fed from a string, standard output and standard error captured, a
// time limit, and the exit status or the signal that ended it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace suite_test {

struct RunResult {
  bool exited = false;     // ended normally (not by a signal)
  int status = -1;         // exit status when exited
  int signal = 0;          // terminating signal otherwise
  bool timed_out = false;  // killed after the time limit
  std::string out;
  std::string err;
};

// Runs `exe` with `args` in directory `cwd` (the caller's when empty), feeding
// `input` on standard input. A child still running after `timeout` is killed.
RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& input, const std::string& cwd = "",
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Path of a program built into the suite's bin directory.
[[nodiscard]] std::string program_path(const std::string& name);

}  // namespace suite_test
