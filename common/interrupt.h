// Interruption of a program by SIGINT, SIGTERM or SIGHUP: the files a run
// has not finished (scratch files, outputs still under a temporary name) are
// listed in a fixed-size registry while they exist, and the handler removes
// them, writes one line on standard error and ends the program with status
// 128 + the signal number. Only the programs install the handler; the engine
// library registers its files but never catches a signal itself.
#pragma once

#include <string>
#include <string_view>

namespace suite {

// Paths of at most this many bytes (NUL included) can be registered, and at
// most kInterruptSlots of them at a time.
inline constexpr size_t kInterruptPathMax = 4096;
inline constexpr int kInterruptSlots = 32;

// A path removed when the program is interrupted, for as long as this object
// lives: register before the file is created, let the object go after the
// file is renamed or deleted.
// Deliberate: a path too long for a slot, or one more than the registry
// holds, is not registered; the run goes on, and an interruption would leave
// that one file behind.
class RemoveOnInterrupt {
 public:
  RemoveOnInterrupt() = default;
  explicit RemoveOnInterrupt(std::string_view path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept;
  RemoveOnInterrupt& operator=(RemoveOnInterrupt&& other) noexcept;
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

  [[nodiscard]] bool registered() const { return slot_ >= 0; }
  // Takes the path out of the registry now.
  void release();

 private:
  int slot_ = -1;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP. Called once at the
// start of each program's main().
// Deliberate: a signal that is ignored when the program starts (nohup, a
// background job of a non-interactive shell) stays ignored.
void catch_interruptions();

// Unlinks every registered path. Async-signal-safe (the handler's first step).
void remove_registered_files() noexcept;

// The handler's line for SIGINT, SIGTERM or SIGHUP, CR LF included, e.g.
// " interrupted by SIGINT: scratch files and unfinished output removed";
// empty for any other signal.
[[nodiscard]] std::string interrupted_line(int sig);

}  // namespace suite
