// One call of each C entry point of libminc.so, declared by its installed
// header as in a user's program, with a square grid.
#pragma once

#include <minc.h>

#include <cstdint>

namespace workdir_test {

// A square grid of `nodes` x `nodes` at spacing `cell` from (0, 0).
struct SquareGrid {
  int32_t nodes;
  float cell;
};

// MINC on the data file `data` (x, y, value records) writing `out`; returns
// IERR.
int32_t call_minc(const char* out, const char* data, SquareGrid g, float radius);

// GEOROT of the grid file `in` (laid out as g) onto the same grid turned by
// `degrees` about its centre, writing `out`.
void call_georot(const char* in, const char* out, SquareGrid g, float degrees);

}  // namespace workdir_test
