#include "common/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

namespace suite {
namespace {

// Longest file name in a directory (the temporary's name is kept within it).
constexpr size_t kNameMax = NAME_MAX;
// Symbolic links followed at most, as the kernel does.
constexpr int kMaxLinks = 40;
// Names tried for the temporary before giving up.
constexpr int kMaxAttempts = 100;

// The file a path names once symbolic links are followed (the path itself
// when it is no link or cannot be read).
std::string resolve_links(std::string path) {
  std::vector<char> buf(PATH_MAX);
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return path;
    std::string target(buf.data(), static_cast<size_t>(n));
    if (target.front() != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    }
    path = std::move(target);
  }
  return path;
}

// A hidden name beside `base` that no other process uses: the base (cut so
// that the whole name fits), the process id and a counter.
std::string temporary_name(const std::string& base) {
  static std::atomic<unsigned> counter{0};
  std::string tail(".");
  tail.append(std::to_string(::getpid()));
  tail.append("-");
  tail.append(std::to_string(counter.fetch_add(1) + 1));
  tail.append(".part");
  std::string name(".");
  name.append(base, 0, kNameMax - 1 - tail.size());
  name.append(tail);
  return name;
}

}  // namespace

StagedFile::~StagedFile() { discard(); }

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    discard();
    final_name_ = std::exchange(other.final_name_, {});
    target_ = std::exchange(other.target_, {});
    write_name_ = std::exchange(other.write_name_, {});
    in_place_ = std::exchange(other.in_place_, false);
    registration_ = std::move(other.registration_);
  }
  return *this;
}

bool StagedFile::create(const std::string& final_name) {
  discard();
  if (final_name.empty()) {
    errno = ENOENT;
    return false;
  }
  std::string target = resolve_links(final_name);
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = target.substr(dir.size());
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if ((exists && S_ISDIR(st.st_mode)) || base.empty()) {
    errno = EISDIR;
    return false;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) return false;
  const bool special = exists && !S_ISREG(st.st_mode);

  int error = EEXIST;
  for (int attempt = 0; attempt < kMaxAttempts && !special; ++attempt) {
    std::string temp = dir + temporary_name(base);
    // Registered before it exists, so that no moment is left uncovered.
    RemoveOnInterrupt registration(temp);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      final_name_ = final_name;
      target_ = std::move(target);
      write_name_ = std::move(temp);
      in_place_ = false;
      registration_ = std::move(registration);
      return true;
    }
    // A leftover of a killed process that had the same id: take the next name.
    if (errno != EEXIST) {
      error = errno;
      break;
    }
  }
  if (!exists) {
    errno = error;
    return false;
  }
  final_name_ = final_name;
  target_ = std::move(target);
  write_name_ = target_;
  in_place_ = true;
  return true;
}

bool StagedFile::commit() {
  if (!active()) {
    errno = EINVAL;
    return false;
  }
  if (!in_place_) {
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      // The owner can be set only by a privileged process, the group only to
      // one of the caller's groups; each is kept where it may be.
      if (::chown(write_name_.c_str(), st.st_uid, st.st_gid) != 0 &&
          ::chown(write_name_.c_str(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // The temporary keeps the caller's owner and group.
      }
      (void)::chmod(write_name_.c_str(), st.st_mode & 07777);
    }
    if (::rename(write_name_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      discard();
      errno = error;
      return false;
    }
  }
  registration_.release();
  write_name_.clear();
  in_place_ = false;
  return true;
}

void StagedFile::discard() {
  if (active() && !in_place_) (void)::unlink(write_name_.c_str());
  registration_.release();
  write_name_.clear();
  in_place_ = false;
}

}  // namespace suite
