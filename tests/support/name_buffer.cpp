#include "tests/support/name_buffer.h"

#include "common/namebuf.h"

namespace suite_test {

std::string name_buffer(std::string_view name, bool nul, size_t length) {
  if (nul) return suite::name_buffer(name, length);
  // Without a NUL the name is ended by the blanks alone.
  std::string b(name);
  if (b.size() < length) b.resize(length, ' ');
  return b;
}

}  // namespace suite_test
