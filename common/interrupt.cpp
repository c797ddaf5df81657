/*
 * Keeps a fixed registry of paths that a signal handler unlinks before ending the program.
 * RemoveOnInterrupt claims a slot, copies its path in and marks the slot active; it frees the slot
 * when released, destroyed or overwritten by a move. catch_interruptions installs on_interrupt,
 * which unlinks the active paths, writes that signal's prebuilt line and calls _exit. The slot
 * states are all the handler shares with the rest of the program.
 */
#include "common/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace suite {
namespace {

// The handler's loads are async-signal-safe only when these atomics need no lock.
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler reads the registry's slot states");

// A registry slot: free, being filled (not yet visible to the handler), or
// holding a path the handler removes.
enum SlotState : int { kFree = 0, kFilling = 1, kActive = 2 };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kInterruptPathMax];
};

// Static storage: the handler allocates nothing and takes no lock.
constinit Slot g_slots[kInterruptSlots]{};

// The handler's line for one signal, built at compile time.
struct SignalLine {
  int sig = 0;
  std::array<char, 96> text{};
  size_t size = 0;
};

constexpr SignalLine make_line(int sig, std::string_view name) {
  SignalLine line;
  line.sig = sig;
  for (const std::string_view part :
       {std::string_view(" interrupted by "), name,
        std::string_view(": scratch files and unfinished output removed\r\n")}) {
    // During constant evaluation, an index past the 96-byte array is not a constant expression, so
    // a longer line would fail to compile.
    for (const char c : part) line.text[line.size++] = c;
  }
  return line;
}

constexpr std::array<SignalLine, 3> kLines{
    make_line(SIGINT, "SIGINT"), make_line(SIGTERM, "SIGTERM"), make_line(SIGHUP, "SIGHUP")};

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    // Retries a write interrupted by a signal and resumes after a partial write. It gives up on
    // any other error or on a zero-byte write.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe throughout: atomic loads, unlink, write, _exit.
extern "C" void on_interrupt(int sig) {
  // The exit status is 128 + sig, e.g. 130 for SIGINT (2). _exit skips atexit handlers and stream
  // flushing.
  remove_registered_files();
  for (const SignalLine& line : kLines) {
    if (line.sig == sig) write_all(STDERR_FILENO, line.text.data(), line.size);
  }
  ::_exit(128 + sig);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(std::string_view path) {
  if (path.empty() || path.size() >= kInterruptPathMax) return;
  for (int i = 0; i < kInterruptSlots; ++i) {
    Slot& s = g_slots[i];
    int expected = kFree;
    // Claiming the slot through kFilling keeps the handler, which unlinks only kActive slots, from
    // reading a half-copied path; the release store publishes the finished path. An empty path, a
    // path of 4096 bytes or more, or a full registry leaves slot_ at -1.
    if (!s.state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    std::memcpy(s.path, path.data(), path.size());
    s.path[path.size()] = '\0';
    s.state.store(kActive, std::memory_order_release);
    slot_ = i;
    return;
  }
}

RemoveOnInterrupt::~RemoveOnInterrupt() { release(); }

RemoveOnInterrupt::RemoveOnInterrupt(RemoveOnInterrupt&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

RemoveOnInterrupt& RemoveOnInterrupt::operator=(RemoveOnInterrupt&& other) noexcept {
  if (this != &other) {
    // The slot held before is freed first, so a move-assignment never leaves a slot claimed with
    // no owner.
    release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void RemoveOnInterrupt::release() {
  if (slot_ < 0) return;
  // From this store on, the handler skips the slot, and a new RemoveOnInterrupt may claim it.
  g_slots[slot_].state.store(kFree, std::memory_order_release);
  slot_ = -1;
}

void remove_registered_files() noexcept {
  for (Slot& s : g_slots) {
    if (s.state.load(std::memory_order_acquire) == kActive) (void)::unlink(s.path);
  }
}

void catch_interruptions() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  ::sigemptyset(&sa.sa_mask);
  // A second signal waits while the first one is handled.
  for (const SignalLine& line : kLines) ::sigaddset(&sa.sa_mask, line.sig);
  for (const SignalLine& line : kLines) {
    struct sigaction old {};
    // A handler is installed only where the signal was not set to be ignored.
    if (::sigaction(line.sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(line.sig, &sa, nullptr);
  }
}

std::string interrupted_line(int sig) {
  for (const SignalLine& line : kLines) {
    if (line.sig == sig) return std::string(line.text.data(), line.size);
  }
  return {};
}

}  // namespace suite
