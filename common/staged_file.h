// An output file that appears under its name complete or not at all: it is
// written under a temporary name in the same directory and renamed over the
// final name when complete. Until then the temporary is registered for
// removal on interruption (common/interrupt.h), and every path that does not
// commit removes it, so what the final name held before stays intact.
//
// The file gets the mode a create-or-truncate in place would have left: a
// new file 0666 less the umask (the temporary is created with 0666, the
// kernel applies the umask and any default ACL), an existing file its own
// mode (and, where permitted, its owner and group).
#pragma once

#include <string>

#include "common/interrupt.h"

namespace suite {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();  // discards an uncommitted temporary
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the empty temporary for `final_name` (discarding an earlier one
  // of this object). False, with errno set, where creating or truncating the
  // file in place would have failed too: an empty name, a directory, an
  // existing file that may not be written, a directory that may not be
  // written. A symbolic link is followed: its target is the file replaced.
  // Deliberate: two cases are written in place, as before: an existing final
  // name that is not a regular file (a device such as /dev/null, a pipe),
  // since a rename would replace the device itself, and an existing writable
  // file in a directory where no temporary can be created.
  bool create(const std::string& final_name);

  // Where to write: the temporary (or the final name itself, in place).
  [[nodiscard]] const std::string& write_name() const { return write_name_; }
  [[nodiscard]] const std::string& final_name() const { return final_name_; }
  [[nodiscard]] bool active() const { return !write_name_.empty(); }

  // Gives the temporary the mode (owner, group) of the file it replaces, if
  // there is one, and renames it over the final name. False (errno set, the
  // temporary removed) when the rename fails. The caller has closed the file.
  bool commit();
  // Removes the temporary; the final name is left as it was.
  void discard();

 private:
  std::string final_name_;  // the name as given
  std::string target_;      // the file replaced (symbolic links followed)
  std::string write_name_;
  bool in_place_ = false;
  RemoveOnInterrupt registration_;
};

}  // namespace suite
