// The working-directory lock: held against other processes by the outermost
// holder only, re-entrant within a thread, serialising threads, and the
// notice of a wait for another process, once.
#include "common/workdir_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/console_capture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using suite::WorkdirLock;
using suite_test::poll_until;
using suite_test::TempDir;

const WorkdirLock::Notice kSilent;

// Whether another process finds the working directory locked.
bool locked_for_others() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

TEST(WorkdirLock, OtherProcessesWaitUntilTheOutermostHolderLetsGo) {
  const TempDir dir("workdir_lock", suite_test::kEnter);
  EXPECT_FALSE(locked_for_others());
  {
    const WorkdirLock outer(kSilent);
    EXPECT_TRUE(locked_for_others());
    {
      // Re-entrant: the thread that holds it takes it again at once.
      const WorkdirLock inner(kSilent);
      EXPECT_TRUE(locked_for_others());
    }
    EXPECT_TRUE(locked_for_others());
  }
  EXPECT_FALSE(locked_for_others());
  // No lock file: the directory itself is locked.
  EXPECT_TRUE(dir.entries().empty());
}

TEST(WorkdirLock, ThreadsOfOneProcessTakeTurns) {
  const TempDir dir("workdir_lock", suite_test::kEnter);
  std::atomic<bool> second_holds{false};
  std::optional<WorkdirLock> first;
  first.emplace(kSilent);
  std::thread second([&] {
    const WorkdirLock lock(kSilent);
    second_holds = true;
  });
  // The second thread stays out while the first holds the lock (a short
  // look: it would get in at once if nothing held it back).
  EXPECT_FALSE(poll_until([&] { return second_holds.load(); }, std::chrono::milliseconds(50)));
  first.reset();
  EXPECT_TRUE(poll_until([&] { return second_holds.load(); }));
  second.join();
}

// Another process holds the directory: the holder-to-be says so once (not
// again at a later wait of the same process) and gets in when it is free.
TEST(WorkdirLock, WaitForAnotherProcessIsAnnouncedOnce) {
  const TempDir dir("workdir_lock", suite_test::kEnter);
  std::atomic<int> notices{0};
  const WorkdirLock::Notice count = [&] { ++notices; };
  for (int round = 0; round < 2; ++round) {
    int release[2];
    int held[2];
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::pipe(held), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char c = 'h';
      if (::write(held[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1) ::_exit(1);
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(held[0], &c, 1), 1);
    std::atomic<bool> holds{false};
    std::thread waiter([&] {
      const WorkdirLock lock(count);
      holds = true;
    });
    if (round == 0) {
      EXPECT_TRUE(poll_until([&] { return notices.load() == 1; }));
    }
    EXPECT_FALSE(poll_until([&] { return holds.load(); }, std::chrono::milliseconds(50)));
    ASSERT_EQ(::write(release[1], &c, 1), 1);
    EXPECT_TRUE(poll_until([&] { return holds.load(); }));
    waiter.join();
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    for (const int fd : {release[0], release[1], held[0], held[1]}) ::close(fd);
  }
  EXPECT_EQ(notices.load(), 1);
}

TEST(WorkdirLock, ConsoleNoticeIsOneErrorLineAfterTheOutput) {
  suite_test::CapturedConsole c;
  c.con.out() << " pending";
  suite::console_wait_notice(c.con)();
  EXPECT_EQ(c.out.str(), " pending");
  EXPECT_EQ(c.err.str(), " waiting for another run in this directory\r\n");
}

}  // namespace
