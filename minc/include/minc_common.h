/* What both builds of the minimum-curvature engine share: the status codes
 * that MINC returns in its last argument, and GEOROT, exported with the same
 * 28 arguments by libminc and libminc_torrin. Include minc.h (kelvane's
 * engine) or minc_torrin.h (torrin's engine); they include this file.
 *
 * Every argument is passed by reference, except that each character argument
 * is followed by its length in bytes, passed by value. Numbers are float
 * (IEEE single precision) and int32_t. See minc(3).
 */
#ifndef MINC_COMMON_H
#define MINC_COMMON_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The status MINC returns in IERR: 0 on success, a negative code naming the
 * check that failed. The call ends at the first failure and removes the
 * scratch files it made; minc.log holds the lines written up to it. */
enum minc_status {
  /* Success: the grid file is written. */
  MINC_OK = 0,
  /* The grid needs more blocks than the work area allows (900 blocks;
   * torrin's engine 600). Use a coarser grid or fewer nodes. */
  MINC_TOO_MANY_BLOCKS = -2,
  /* The data file name is unusable (under 2 characters; torrin's engine: no
   * NUL in the buffer), or an argument is a null pointer. With a rotated
   * lattice also: the data name has no NUL, or the data have no extent in x
   * or in y. */
  MINC_BAD_DATA_NAME = -1000,
  /* No layout of blocks fits the grid into the work area. */
  MINC_NO_LAYOUT = -1001,
  /* No data point with a usable value lies inside the grid (null values are
   * skipped, and so are values of 0 or less when logarithms are gridded). */
  MINC_NO_DATA_IN_GRID = -1002,
  /* Coarse grid: a record of the data chain points outside the records
   * written. */
  MINC_BAD_CHAIN_RECORD = -1003,
  /* Coarse grid: a data record holds more points than a record can. */
  MINC_TOO_MANY_POINTS = -1004,
  /* Starting values: a block reaches beyond the coarse grid along x. */
  MINC_COARSE_OUTSIDE_X = -1005,
  /* Starting values: a block reaches beyond the coarse grid along y. */
  MINC_COARSE_OUTSIDE_Y = -1006,
  /* Starting values: the interpolation patch or the block is too large for
   * the work area. */
  MINC_PATCH_TOO_LARGE = -1007,
  /* Starting values: a block starts before its interpolation patch. */
  MINC_BLOCK_BEFORE_PATCH = -1008,
  /* Starting values: a block ends beyond its interpolation patch. */
  MINC_BLOCK_BEYOND_PATCH = -1009,
  /* Starting values: a grid whose empty nodes are to be filled holds no
   * value at all. */
  MINC_GRID_ALL_NULL = -1010,
  /* Starting values: a coarse cell does not fit into the patch. */
  MINC_CELL_DOES_NOT_FIT = -1011,
  /* Assembly: a band of rows is taller than a block. */
  MINC_BAND_TALLER_THAN_BLOCK = -1012,
  /* Search-radius blanking: the mask is wider than its row buffer. */
  MINC_MASK_WIDER_THAN_BUFFER = -1013,
  /* Search-radius blanking: the search window has no half width. */
  MINC_NO_HALF_WINDOW = -1014,
  /* Creating, opening, positioning, reading, writing or closing a file
   * failed (the run log, a scratch file, the data file or the grid file). */
  MINC_FILE_FAILED = -1100,
  /* MAXCHN is outside 1..256, or the gridded channel outside 1..MAXCHN. */
  MINC_BAD_CHANNEL = -1101
};

/* GEOROT resamples a grid file computed on a rotated lattice onto another
 * grid and writes a grid file; MINC calls it itself for a rotation of 2
 * degrees or more. It returns no status: a null pointer argument or a failure
 * leaves the output unwritten or incomplete. The arguments:
 *
 *   infile, infile_len       input grid file, NUL-terminated
 *   outfil, outfil_len       output grid file
 *   delxi, delyi             input node spacings
 *   xi, yi                   input node (0, 0) in the input frame
 *   nci, nri                 input columns and rows
 *   delxo, delyo             output node spacings
 *   xo, yo                   output node (1, 1) in the output frame
 *   nco, nro                 output columns and rows
 *   zout                     row buffer of at least nco floats
 *   rotang                   rotation, degrees
 *   xornew, yornew           rotation centre in the output frame
 *   xorold, yorold           the same centre in the input frame
 *   xscale, yscale           divisors applied after the rotation
 *   nohead                   1: rows in order; other: rows reversed
 *   dval                     not used
 *   datmin, datmax           the value range written into the header
 */
typedef void minc_georot_fn(const char* infile, int32_t infile_len, const char* outfil,
                            int32_t outfil_len, const float* delxi, const float* delyi,
                            const float* xi, const float* yi, const int32_t* nci,
                            const int32_t* nri, const float* delxo, const float* delyo,
                            const float* xo, const float* yo, const int32_t* nco,
                            const int32_t* nro, float* zout, const float* rotang,
                            const float* xornew, const float* yornew, const float* xorold,
                            const float* yorold, const float* xscale, const float* yscale,
                            const int32_t* nohead, const float* dval, const float* datmin,
                            const float* datmax); /* header range */

#ifndef MINC_NO_PROTOTYPES
void GEOROT(const char* infile, int32_t infile_len, const char* outfil, int32_t outfil_len,
            const float* delxi, const float* delyi, const float* xi, const float* yi,
            const int32_t* nci, const int32_t* nri, const float* delxo, const float* delyo,
            const float* xo, const float* yo, const int32_t* nco, const int32_t* nro, float* zout,
            const float* rotang, const float* xornew, const float* yornew, const float* xorold,
            const float* yorold, const float* xscale, const float* yscale, const int32_t* nohead,
            const float* dval, const float* datmin, const float* datmax);
#endif

#ifdef __cplusplus
}
#endif

#endif /* MINC_COMMON_H */
