// The lock of the working directory. The engine's files have fixed names in
// the working directory ("grddat.dat", "grddat.xyz", "minc.log",
// "~minc*.tmp"), so the runs and calls that use them take turns: each holds
// an advisory lock (flock) of the directory itself while it uses them, which
// needs no extra file.
//
// Within one process the lock is re-entrant (a program's own engine call
// does not wait on the program) and serialises threads: an in-process
// recursive mutex, and the directory lock held by the outermost holder.
#pragma once

#include <functional>
#include <string_view>

#include "common/console.h"

namespace suite {

// What a run that has to wait for another process says, once per process.
inline constexpr std::string_view kWaitNotice = "waiting for another run in this directory";

class WorkdirLock {
 public:
  using Notice = std::function<void()>;

  // Blocks until this thread holds the lock. When another process holds the
  // directory, `notice` runs first, at most once in the life of the process.
  // Waiting for another thread of the same process is silent.
  // Deliberate: where the directory cannot be opened or locked (no read
  // permission, a file system without flock), the holder goes on without
  // the directory lock, as every run did before; threads are still
  // serialised.
  explicit WorkdirLock(const Notice& notice);
  ~WorkdirLock();
  WorkdirLock(const WorkdirLock&) = delete;
  WorkdirLock& operator=(const WorkdirLock&) = delete;
};

// The notice of a program: standard output flushed, then " " + kWaitNotice
// and CR LF on the console's standard error, like its other lines.
[[nodiscard]] WorkdirLock::Notice console_wait_notice(Console& con);

}  // namespace suite
