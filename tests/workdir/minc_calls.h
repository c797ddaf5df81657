// The C entry points of libminc.so as a user's program declares them, and
// one call of each with a square grid.
#pragma once

#include <cstdint>

extern "C" {
void MINC(const char* outfil, int32_t outfil_len, const float* xoi, const float* yoi,
          const float* delxi, const float* delyi, const int32_t* nci, const int32_t* nri,
          const float* radiusi, const char* datfil, int32_t datfil_len, const int32_t* izchani,
          const float* dvali, const int32_t* maxchn, const int32_t* iglog, const int32_t* nohead,
          float* datmin, float* datmax, const float* grdrot, int32_t* ierr);

void GEOROT(const char* infile, int32_t infile_len, const char* outfil, int32_t outfil_len,
            const float* delxi, const float* delyi, const float* xi, const float* yi,
            const int32_t* nci, const int32_t* nri, const float* delxo, const float* delyo,
            const float* xo, const float* yo, const int32_t* nco, const int32_t* nro, float* zout,
            const float* rotang, const float* xornew, const float* yornew, const float* xorold,
            const float* yorold, const float* xscale, const float* yscale, const int32_t* nohead,
            const float* dval, const float* datmin, const float* datmax);
}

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
