/*
 * TempDir builds its name from kRoot, the sanitised tag and a mkdtemp suffix, and optionally
 * enters the directory. Its destructor first returns to the saved directory, then checks the
 * path's shape with made_here. It leaves the directory if the working directory is still inside
 * it, then removes it recursively. The file helpers resolve names through file() and delegate to
 * files.h.
 */
#include "tests/support/temp_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tests/support/files.h"

namespace suite_test {

namespace {

constexpr std::string_view kRoot = "/tmp/suite_test_";

// The tag is cut to 40 characters before mapping, so "a/b c" becomes "a_b_c"; an empty tag becomes
// "t".
std::string sanitised(std::string_view tag) {
  std::string out;
  for (const char c : tag.substr(0, 40)) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    out.push_back(ok ? c : '_');
  }
  return out.empty() ? std::string("t") : out;
}

// A path this helper made: the root prefix, then no further directory level.
bool made_here(const std::string& path) {
  // The 6 counts mkdtemp's suffix. Having no '/' after the root means directly under /tmp, so a
  // path with "/x" appended fails.
  return path.size() > kRoot.size() + 6 && path.starts_with(kRoot) &&
         path.find('/', kRoot.size()) == std::string::npos;
}

// Comparing with dir + "/" keeps a sibling such as dir + "x" from counting as inside.
bool is_within(const std::string& path, const std::string& dir) {
  return path == dir || path.starts_with(dir + "/");
}

}  // namespace

TempDir::TempDir(std::string_view tag, Cwd cwd) {
  std::string pattern = std::string(kRoot) + sanitised(tag) + "_XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in place in the string's own buffer.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed for " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
  if (cwd == Cwd::kEnter) {
    // This overload throws if the working directory cannot be found, before any chdir.
    old_cwd_ = std::filesystem::current_path().string();
    if (::chdir(path_.c_str()) != 0) {
      old_cwd_.clear();
      throw std::runtime_error("cannot enter " + path_);
    }
  }
}

TempDir::~TempDir() {
  // The old directory is restored before the removal, with /tmp as the fallback.
  if (!old_cwd_.empty() && ::chdir(old_cwd_.c_str()) != 0) (void)::chdir("/tmp");
  if (!made_here(path_)) return;  // never a path this helper did not make
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  // Still inside (a test changed into it): leave first, or keep the directory.
  if (!ec && is_within(cwd, path_) && ::chdir("/tmp") != 0) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(std::filesystem::path(path_), ec);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::write(std::string_view name, std::string_view content) const {
  write_file(file(name), content);
}

std::string TempDir::read(std::string_view name) const { return read_file(file(name)); }

bool TempDir::exists(std::string_view name) const { return file_exists(file(name)); }

std::set<std::string> TempDir::entries() const {
  std::set<std::string> names;
  // Only the top level is listed, without "." and ".."; a directory that no longer exists makes
  // the iterator throw.
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.insert(e.path().filename().string());
  return names;
}

}  // namespace suite_test
