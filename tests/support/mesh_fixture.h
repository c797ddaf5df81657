// An in-memory mesh for tests.
#pragma once

#include <vector>

#include "common/mesh.h"

namespace suite_test {

// A Mesh built in memory from its origin and widths, with the boundaries and
// centres computed as the loaders do (skip counts left at 1).
suite::Mesh make_mesh(float xo, const std::vector<float>& xw, float yo,
                      const std::vector<float>& yw, float zo, const std::vector<float>& zw);

}  // namespace suite_test
