/*
 * Starts programs by fork and exec for the tests, in two ways. run_program writes a string into a
 * nonblocking input pipe and drains both output pipes in one poll loop until they close or the
 * deadline passes, then reaps the child. BackgroundProgram sends its output to files in its own
 * TempDir and holds the input pipe open until wait or destruction. reap records the status once,
 * and later calls reuse it. Both paths share argv_of, exec_child and result_of.
 */
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace suite_test {

namespace {

// argv of execv: the program and its arguments (pointers into `store`).
std::vector<char*> argv_of(std::vector<std::string>& store) {
  // The pointers point into `store`, so it must outlive the returned vector and must not be
  // resized; execv needs the trailing nullptr.
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// In the child: the three standard descriptors, default signal handling with
// nothing blocked, the working directory, then the program.
[[noreturn]] void exec_child(int in_fd, int out_fd, int err_fd, const std::string& cwd,
                             const std::string& exe, char** argv) {
  ::dup2(in_fd, 0);
  ::dup2(out_fd, 1);
  ::dup2(err_fd, 2);
  // Only descriptors above 2 are closed: if a pipe end already were 0, 1 or 2, closing it would
  // undo the dup2 just made.
  for (const int fd : {in_fd, out_fd, err_fd})
    if (fd > 2) ::close(fd);
  // Ignored signals stay ignored across exec, so without this a test process that ignores SIGHUP
  // would hand that on to the program.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(sig, SIG_DFL);
  // The signal mask is inherited across fork and exec as well, so it is emptied here.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // 126 reports a failed chdir and 127 a failed exec; the caller sees them as ordinary exit
  // statuses.
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  ::execv(exe.c_str(), argv);
  ::_exit(127);
}

// A status that is neither an exit nor a signal keeps the defaults: exited false, status -1,
// signal 0.
RunResult result_of(int wstatus) {
  RunResult r;
  if (WIFEXITED(wstatus)) {
    r.exited = true;
    r.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    r.signal = WTERMSIG(wstatus);
  }
  return r;
}

}  // namespace

// SUITE_BINARY_DIR must be defined when this file is compiled.
std::string program_path(const std::string& name) {
  return std::string(SUITE_BINARY_DIR) + "/bin/" + name;
}

RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                      const std::string& input, const std::string& cwd,
                      std::chrono::milliseconds timeout) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  if (::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> argv_store;
  argv_store.push_back(exe);
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv = argv_of(argv_store);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // The child drops the parent's ends. Otherwise its own copy of the input write end would keep
  // its standard input from ever reaching end of file.
  if (pid == 0) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    exec_child(in_pipe[0], out_pipe[1], err_pipe[1], cwd, exe, argv.data());
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  // The child may stop reading early; a write to a closed pipe must not kill us.
  struct sigaction ignore {
  }, old{};
  // The previous action is saved in `old` and restored after the child is reaped.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);

  // A nonblocking input write avoids a deadlock in which the child is blocked writing a full
  // output pipe while this side is blocked writing its input.
  int fd_in = in_pipe[1];
  ::fcntl(fd_in, F_SETFL, ::fcntl(fd_in, F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  // With no input, the pipe is closed at once, so the child reads end of file straight away.
  if (input.empty()) {
    ::close(fd_in);
    fd_in = -1;
  }

  std::string out, err;
  bool timed_out = false;
  int fd_out = out_pipe[0], fd_err = err_pipe[0];
  // The deadline is fixed once, and each poll waits at most the time left.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buf[65536];
  // The loop ends when both output pipes reach end of file; an input pipe still open is closed
  // afterwards.
  while (fd_out >= 0 || fd_err >= 0) {
    pollfd fds[3];
    int n = 0;
    if (fd_out >= 0) fds[n++] = {fd_out, POLLIN, 0};
    if (fd_err >= 0) fds[n++] = {fd_err, POLLIN, 0};
    if (fd_in >= 0) fds[n++] = {fd_in, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Output gathered so far is kept, and the waitpid below reaps the killed child, so its status
    // reports SIGKILL.
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      timed_out = true;
      break;
    }
    int rc = ::poll(fds, n, static_cast<int>(left.count()));
    if (rc < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      // POLLOUT, POLLERR or POLLHUP all lead to a write. With SIGPIPE ignored, a reader that has
      // gone makes the write fail with EPIPE, which counts as everything written, so the pipe gets
      // closed.
      if (fds[i].fd == fd_in) {
        ssize_t w = ::write(fd_in, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
        if (written >= input.size()) {
          ::close(fd_in);
          fd_in = -1;
        }
        continue;
      }
      // Readiness here is POLLIN or POLLHUP. A read of 0 is end of file, and a 300000-byte input
      // and its echo move in pieces as the pipes allow.
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == fd_out ? out : err).append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        ::close(fds[i].fd);
        if (fds[i].fd == fd_out)
          fd_out = -1;
        else
          fd_err = -1;
      }
    }
  }
  if (fd_in >= 0) ::close(fd_in);
  if (fd_out >= 0) ::close(fd_out);
  if (fd_err >= 0) ::close(fd_err);

  int wstatus = 0;
  // Blocks until the child ends; waitpid is retried when a signal interrupts it.
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  RunResult r = result_of(wstatus);
  r.timed_out = timed_out;
  r.out = std::move(out);
  r.err = std::move(err);
  return r;
}

BackgroundProgram::BackgroundProgram(const std::string& exe, const std::vector<std::string>& args,
                                     const std::string& cwd)
    : logs_(std::make_unique<TempDir>("background_logs")) {
  int in_pipe[2];
  // O_CLOEXEC keeps these descriptors out of other programs, while the dup2 copies onto 0, 1 and 2
  // in exec_child drop that flag and survive exec.
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Files rather than pipes: the program never blocks on output nobody is reading, and out() and
  // err() can read what it has written at any time.
  const int out_fd = ::open(logs_->file("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const int err_fd = ::open(logs_->file("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot create the output files");
  std::vector<std::string> argv_store;
  argv_store.push_back(exe);
  argv_store.insert(argv_store.end(), args.begin(), args.end());
  std::vector<char*> argv = argv_of(argv_store);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) exec_child(in_pipe[0], out_fd, err_fd, cwd, exe, argv.data());
  ::close(in_pipe[0]);
  ::close(out_fd);
  ::close(err_fd);
  // The write end stays open, so reads of standard input block until wait() or the destructor
  // closes it.
  input_ = in_pipe[1];
}

// Closing input first lets a program that reads to end of file finish. If it is still running, it
// is killed and reaped by a blocking wait, so it never stays a zombie.
BackgroundProgram::~BackgroundProgram() {
  if (input_ >= 0) ::close(input_);
  if (!reap(false)) {
    ::kill(pid_, SIGKILL);
    (void)reap(true);
  }
}

void BackgroundProgram::signal(int sig) const { ::kill(pid_, sig); }

std::string BackgroundProgram::out() const { return read_file(logs_->file("out")); }

std::string BackgroundProgram::err() const { return read_file(logs_->file("err")); }

// A program found ended is reaped here, and a later wait() uses the stored status.
bool BackgroundProgram::running() { return !reap(false); }

// reaped_ stops a second waitpid on a pid already reaped. With WNOHANG, waitpid returns 0 while
// the program runs, and this gives false.
bool BackgroundProgram::reap(bool block) {
  if (reaped_) return true;
  for (;;) {
    const pid_t got = ::waitpid(pid_, &wstatus_, block ? 0 : WNOHANG);
    if (got == pid_) {
      reaped_ = true;
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

RunResult BackgroundProgram::wait(std::chrono::milliseconds timeout) {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  // The program is checked about once a millisecond until it ends or the timeout passes.
  const bool ended = poll_until([this] { return reap(false); }, timeout);
  if (!ended) {
    ::kill(pid_, SIGKILL);
    (void)reap(true);
  }
  RunResult r = result_of(wstatus_);
  r.timed_out = !ended;
  // The files are read after the program's end, so they hold all of its output.
  r.out = out();
  r.err = err();
  return r;
}

// done is checked before the deadline, so a condition that already holds returns true even with a
// zero timeout.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace suite_test
