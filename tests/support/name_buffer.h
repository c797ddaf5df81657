// A name buffer as the engine and the grid writer take it in tests: the
// name, a NUL unless told otherwise, blank padded to the length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace suite_test {

[[nodiscard]] std::string name_buffer(std::string_view name, bool nul = true, size_t length = 80);

}  // namespace suite_test
