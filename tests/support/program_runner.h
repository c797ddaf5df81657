// Runs a program as a user would: fork and exec with arguments, standard
// input fed from a string, standard output and standard error captured, a
// time limit, and the exit status or the signal that ended it. The program
// starts with the default disposition of every signal and none blocked,
// whatever the test process inherited.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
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

class TempDir;

// A program left running while the test goes on, like a shell's background
// job: standard input a pipe held open until wait(), standard output and
// standard error collected in files of a directory of its own. For the tests
// that run two programs at once or signal one.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& exe, const std::vector<std::string>& args,
                    const std::string& cwd);
  ~BackgroundProgram();  // a program still running is killed and reaped
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  void signal(int sig) const;
  // Standard output and standard error as written so far.
  [[nodiscard]] std::string out() const;
  [[nodiscard]] std::string err() const;
  [[nodiscard]] bool running();
  // Closes standard input and waits for the end; a program still running
  // after `timeout` is killed.
  RunResult wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  bool reap(bool block);

  std::unique_ptr<TempDir> logs_;
  pid_t pid_ = -1;
  int input_ = -1;
  bool reaped_ = false;
  int wstatus_ = 0;
};

// Polls `done` every millisecond until it holds or `timeout` has passed;
// returns whether it held.
bool poll_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace suite_test
