/*
 * Writes an output beside its target under a hidden temporary name made by mkstemp, then moves it
 * into place. The constructor creates and opens that temporary. Writers either use stream(), or
 * call release_stream() and write to temp_path() themselves. commit() flushes and closes the
 * stream, gives the file the mode a newly created file would get, and renames it over the target.
 * The destructor closes any stream still open and removes the temporary unless commit() reached
 * its end.
 */
#include "gridtool/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "gridtool/grid_file.h"

namespace gridtool {
namespace {

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The permissions a newly created file would get (mkstemp makes 0600).
mode_t new_file_mode() {
  // The umask can only be read by setting it, so it is set to 0 and restored at once; with a mask
  // of 022 the result is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  const std::filesystem::path p(target_);
  // A bare name such as out.png has no parent path, so the temporary goes in the current
  // directory, next to where the target will be.
  const std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  const std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") throw GridError("not a file name");
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) throw GridError("is a directory");
  // Hidden, and named after the target so that a leftover is recognisable.
  std::string pattern = dir + "/." + name + ".gridtool-XXXXXX";
  // mkstemp rewrites the X's in place, so it needs a writable, null-terminated copy of the
  // pattern.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  errno = 0;
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) throw GridError(reason("cannot create"));
  // From here on, the destructor removes this file unless commit() succeeds.
  temp_ = buf.data();
  f_ = ::fdopen(fd, "wb");
  if (f_ == nullptr) {
    // The reason is taken before close and unlink, which may change errno. The unlink is done by
    // hand because a throwing constructor never runs the destructor.
    const std::string why = reason("cannot create");
    ::close(fd);
    ::unlink(temp_.c_str());
    throw GridError(why);
  }
}

OutputFile::~OutputFile() {
  if (f_ != nullptr) std::fclose(f_);
  if (!done_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::release_stream() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

void OutputFile::commit() {
  if (f_ != nullptr) {
    errno = 0;
    const bool flushed = std::fflush(f_) == 0 && std::ferror(f_) == 0;
    // errno from the flush is kept so that fclose cannot overwrite it. A failed flush is reported
    // with its own errno, and otherwise fclose's errno is used.
    const int saved = errno;
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!flushed || !closed) {
      errno = flushed ? errno : saved;
      throw GridError(reason("write failed"));
    }
  }
  // mkstemp creates files readable only by their owner. Without this step, every output would keep
  // that narrower mode.
  if (::chmod(temp_.c_str(), new_file_mode()) != 0) throw GridError(reason("cannot set mode"));
  // rename within one directory replaces the target in a single step. If it fails, done_ stays
  // false and the destructor removes the temporary.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw GridError(reason("cannot replace"));
  done_ = true;
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // A path that does not exist sets `ec`, which makes the answer false rather than an exception.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace gridtool
