// The interruption handler and its registry: in a child process that holds a
// staged output and a registered scratch file, each of SIGINT, SIGTERM and
// SIGHUP removes both, writes its one line and ends with 128 + the signal;
// what the final name held before stays. The registry's bounds.
#include "common/interrupt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "common/staged_file.h"
#include "common/text_files.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::read_file;
using suite_test::TempDir;
using suite_test::write_file;

struct Ending {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// Runs `body` in a child process whose standard error goes to `err_path`;
// the child ends with status 0 when the body returns.
template <typename Body>
Ending in_child(const std::string& err_path, Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(120);
    body();
    ::_exit(0);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  Ending e;
  e.exited = WIFEXITED(wstatus);
  if (e.exited) e.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) e.signal = WTERMSIG(wstatus);
  return e;
}

class Interrupted : public ::testing::TestWithParam<int> {};

TEST_P(Interrupted, RemovesUnfinishedFilesWritesItsLineAndExits) {
  const int sig = GetParam();
  const TempDir logs("interrupt_logs");
  const TempDir dir("interrupt", suite_test::kEnter);
  write_file("out.txt", "earlier\r\n");
  const Ending e = in_child(logs.file("err"), [sig] {
    suite::catch_interruptions();
    const suite::RemoveOnInterrupt scratch("~scratch.tmp");
    write_file("~scratch.tmp", "scratch");
    suite::TextOutput out(std::string("out.txt"));
    out.line("half of a new output");
    out.stream().flush();
    ::raise(sig);
    ::_exit(99);  // not reached: the handler ends the process
  });
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 128 + sig);
  EXPECT_EQ(read_file(logs.file("err")), suite::interrupted_line(sig));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"out.txt"}));
  EXPECT_EQ(read_file("out.txt"), "earlier\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP), [](const auto& p) {
      return std::string(p.param == SIGINT ? "SIGINT" : p.param == SIGTERM ? "SIGTERM" : "SIGHUP");
    });

TEST(Interrupted, LinesNameTheSignal) {
  EXPECT_EQ(suite::interrupted_line(SIGINT),
            " interrupted by SIGINT: scratch files and unfinished output removed\r\n");
  EXPECT_EQ(suite::interrupted_line(SIGHUP),
            " interrupted by SIGHUP: scratch files and unfinished output removed\r\n");
  EXPECT_EQ(suite::interrupted_line(SIGUSR1), "");
}

// A signal ignored at the start (nohup) stays ignored: the run goes on.
TEST(Interrupted, SignalIgnoredAtTheStartStaysIgnored) {
  const TempDir logs("interrupt_logs");
  const TempDir dir("interrupt", suite_test::kEnter);
  const Ending e = in_child(logs.file("err"), [] {
    ::signal(SIGHUP, SIG_IGN);
    suite::catch_interruptions();
    const suite::RemoveOnInterrupt scratch("~scratch.tmp");
    write_file("~scratch.tmp", "scratch");
    ::raise(SIGHUP);
  });
  EXPECT_TRUE(e.exited);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(read_file(logs.file("err")), "");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"~scratch.tmp"}));
}

// The registry holds kInterruptSlots paths of fewer than kInterruptPathMax
// bytes; a released slot is taken again, a path beyond either bound is not
// registered, and a released path is not removed.
TEST(RemoveOnInterrupt, BoundedRegistryOfPaths) {
  const TempDir dir("interrupt", suite_test::kEnter);
  std::vector<suite::RemoveOnInterrupt> held;
  for (int i = 0; i < suite::kInterruptSlots; ++i) {
    held.emplace_back(std::to_string(i) + ".tmp");
    EXPECT_TRUE(held.back().registered()) << i;
  }
  EXPECT_FALSE(suite::RemoveOnInterrupt("one more").registered());
  held[5].release();
  EXPECT_FALSE(held[5].registered());
  const suite::RemoveOnInterrupt again("again");
  EXPECT_TRUE(again.registered());
  held.clear();
  EXPECT_FALSE(suite::RemoveOnInterrupt(std::string(suite::kInterruptPathMax, 'x')).registered());
  EXPECT_TRUE(
      suite::RemoveOnInterrupt(std::string(suite::kInterruptPathMax - 1, 'x')).registered());

  write_file("kept", "k");
  write_file("again", "a");
  suite::RemoveOnInterrupt kept("kept");
  kept.release();
  suite::remove_registered_files();
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"kept"}));
}

}  // namespace
