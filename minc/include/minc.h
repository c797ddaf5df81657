/* The minimum-curvature engine of kelvane, in libminc: MINC with 20
 * arguments (x and y cell sizes) and GEOROT. Link with -lminc (pkg-config
 * minc, or the CMake target minc::minc). See minc(3).
 *
 * MINC grids a file of scattered points onto a regular grid and writes a grid
 * file. The data file is raw little-endian float32 records of x, y and
 * *maxchn values. A name is the characters before the first NUL of its
 * buffer, or else the buffer without trailing blanks. The call writes the run
 * log minc.log and its scratch files (~minc*.tmp) in the current directory
 * and removes the scratch files before it returns; one call at a time per
 * process and per working directory.
 *
 * minc_torrin.h declares torrin's MINC, which takes 19 arguments: the two
 * headers cannot both declare MINC in one translation unit. A program that
 * loads both libraries with dlopen defines MINC_NO_PROTOTYPES before
 * including both and uses the function types minc_kelvane_fn,
 * minc_torrin_fn and minc_georot_fn.
 */
#ifndef MINC_H
#define MINC_H

#if defined(MINC_TORRIN_H) && !defined(MINC_NO_PROTOTYPES)
#error "include minc.h or minc_torrin.h, not both (or define MINC_NO_PROTOTYPES)"
#endif

#include "minc_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* MINC of kelvane's engine. The arguments:
 *
 *   outfil, outfil_len       output grid file name
 *   xoi, yoi                 origin: node (1, 1), world units
 *   delxi, delyi             node spacings along x and y
 *   nci, nri                 columns and rows
 *   radiusi                  search radius, world units: nodes farther from
 *                            every datum become null; 0 blanks nothing
 *   datfil, datfil_len       data file name
 *   izchani                  the value of each record that is gridded, from 1
 *   dvali                    null value: data with it are skipped
 *   maxchn                   values per record, 1..256
 *   iglog                    2: grid the natural logarithms (values <= 0
 *                            skipped); the file holds values again;
 *                            other: grid the values
 *   nohead                   1: rows stored in order (row order code 1);
 *                            other: rows reversed (-2)
 *   datmin, datmax           out: smallest and largest value written
 *   grdrot                   rotation of the computation lattice, degrees
 *   ierr                     out: MINC_OK or a negative minc_status
 */
typedef void minc_kelvane_fn(const char* outfil, int32_t outfil_len, const float* xoi,
                             const float* yoi, const float* delxi, const float* delyi,
                             const int32_t* nci, const int32_t* nri, const float* radiusi,
                             const char* datfil, int32_t datfil_len, const int32_t* izchani,
                             const float* dvali, const int32_t* maxchn, const int32_t* iglog,
                             const int32_t* nohead, float* datmin, float* datmax,
                             const float* grdrot, int32_t* ierr);

#ifndef MINC_NO_PROTOTYPES
void MINC(const char* outfil, int32_t outfil_len, const float* xoi, const float* yoi,
          const float* delxi, const float* delyi, const int32_t* nci, const int32_t* nri,
          const float* radiusi, const char* datfil, int32_t datfil_len, const int32_t* izchani,
          const float* dvali, const int32_t* maxchn, const int32_t* iglog, const int32_t* nohead,
          float* datmin, float* datmax, const float* grdrot, int32_t* ierr);
#endif

#ifdef __cplusplus
}
#endif

#endif /* MINC_H */
