/* The minimum-curvature engine of torrin, in libminc_torrin: MINC with 19
 * arguments (one cell size for both axes) and GEOROT. Link with
 * -lminc_torrin (pkg-config minc_torrin, or the CMake target
 * minc::minc_torrin). See minc(3).
 *
 * It differs from kelvane's engine (minc.h) in its sizes (a work area of
 * 128000 words, at most 600 blocks, 20 iterations per block), in its name
 * rules (a name must end with a NUL; an output name without one becomes
 * outfile.grd) and in its grid file: the rows are always stored highest
 * first, nohead 0 writes the 512-byte header and any other value writes the
 * rows alone. Its GEOROT does not interpolate: each output node takes the
 * value of the input node at the start of the cell that holds it.
 *
 * minc.h and this header cannot both declare MINC in one translation unit;
 * see minc.h for MINC_NO_PROTOTYPES.
 */
#ifndef MINC_TORRIN_H
#define MINC_TORRIN_H

#if defined(MINC_H) && !defined(MINC_NO_PROTOTYPES)
#error "include minc.h or minc_torrin.h, not both (or define MINC_NO_PROTOTYPES)"
#endif

#include "minc_common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* MINC of torrin's engine: kelvane's arguments (minc.h) with one cell size
 * deli for both axes in place of delxi and delyi, NUL-terminated names, and
 *
 *   nohead                   0: a header, then the rows; other: the rows
 *                            alone (both stored highest row first)
 */
typedef void minc_torrin_fn(const char* outfil, int32_t outfil_len, const float* xoi,
                            const float* yoi, const float* deli, const int32_t* nci,
                            const int32_t* nri, const float* radiusi, const char* datfil,
                            int32_t datfil_len, const int32_t* izchani, const float* dvali,
                            const int32_t* maxchn, const int32_t* iglog, const int32_t* nohead,
                            float* datmin, float* datmax, const float* grdrot, int32_t* ierr);

#ifndef MINC_NO_PROTOTYPES
void MINC(const char* outfil, int32_t outfil_len, const float* xoi, const float* yoi,
          const float* deli, const int32_t* nci, const int32_t* nri, const float* radiusi,
          const char* datfil, int32_t datfil_len, const int32_t* izchani, const float* dvali,
          const int32_t* maxchn, const int32_t* iglog, const int32_t* nohead, float* datmin,
          float* datmax, const float* grdrot, int32_t* ierr);
#endif

#ifdef __cplusplus
}
#endif

#endif /* MINC_TORRIN_H */
