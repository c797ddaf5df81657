#include "tests/support/name_buffer.h"

namespace suite_test {

std::string name_buffer(std::string_view name, bool nul, size_t length) {
  std::string b(name);
  if (nul) b.push_back('\0');
  if (b.size() < length) b.resize(length, ' ');
  return b;
}

}  // namespace suite_test
