// A private temporary directory for one test: made by mkdtemp under /tmp,
// optionally the working directory while it lives (the programs and the
// engine write their files into the working directory), and removed at the
// end only by the exact path mkdtemp gave, after leaving it.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace suite_test {

class TempDir {
 public:
  enum class Cwd { kStay, kEnter };

  // `tag` (letters, digits and '_'; anything else becomes '_') goes into the
  // directory's name, to tell the tests' directories apart.
  explicit TempDir(std::string_view tag = "t", Cwd cwd = Cwd::kStay);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // The path of a file in the directory.
  [[nodiscard]] std::string file(std::string_view name) const;
  void write(std::string_view name, std::string_view content) const;
  // The content of a file of the directory; empty when there is none.
  [[nodiscard]] std::string read(std::string_view name) const;
  [[nodiscard]] bool exists(std::string_view name) const;
  // The names of the directory's entries.
  [[nodiscard]] std::set<std::string> entries() const;

 private:
  std::string path_;
  std::string old_cwd_;  // set when the directory was entered
};

// Shorthand for a directory that is the working directory while it lives.
inline constexpr TempDir::Cwd kEnter = TempDir::Cwd::kEnter;

}  // namespace suite_test
