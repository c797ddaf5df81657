#include "common/workdir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <ostream>

namespace suite {
namespace {

std::recursive_mutex g_mutex;
// Guarded by g_mutex: the nesting depth of the holding thread and the
// descriptor of the locked directory (-1 when it is not locked).
int g_depth = 0;
int g_dir_fd = -1;
std::atomic<bool> g_noticed{false};

int lock_directory(const WorkdirLock::Notice& notice) {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  if (errno != EWOULDBLOCK) {
    ::close(fd);
    return -1;
  }
  if (notice && !g_noticed.exchange(true)) {
    try {
      notice();
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
  for (;;) {
    if (::flock(fd, LOCK_EX) == 0) return fd;
    if (errno != EINTR) break;
  }
  ::close(fd);
  return -1;
}

}  // namespace

WorkdirLock::WorkdirLock(const Notice& notice) {
  g_mutex.lock();
  if (g_depth == 0) {
    try {
      g_dir_fd = lock_directory(notice);
    } catch (...) {
      g_mutex.unlock();
      throw;
    }
  }
  ++g_depth;
}

WorkdirLock::~WorkdirLock() {
  if (--g_depth == 0 && g_dir_fd >= 0) {
    // Closing the only descriptor of the open directory releases its lock.
    ::close(g_dir_fd);
    g_dir_fd = -1;
  }
  g_mutex.unlock();
}

WorkdirLock::Notice console_wait_notice(Console& con) {
  return [&con] {
    con.flush();
    con.err() << ' ' << kWaitNotice << "\r\n";
    con.err().flush();
  };
}

}  // namespace suite
