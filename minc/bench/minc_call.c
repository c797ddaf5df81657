/* One MINC call through the engine's shared library, as an outside C
 * program makes it: minc_call DATA OUT N CELL RADIUS grids the float32
 * (x, y, z) records of DATA onto N x N nodes from (0, 0) at spacing CELL.
 * Built twice: minc_call (libminc.so) and minc_call_torrin
 * (libminc_torrin.so, one cell size). Exit status 0 when IERR is 0. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef TORRIN_ENGINE
void MINC(const char* outfil, int32_t outlen, const float* xo, const float* yo, const float* del,
          const int32_t* nc, const int32_t* nr, const float* radius, const char* datfil,
          int32_t datlen, const int32_t* izchan, const float* dval, const int32_t* maxchn,
          const int32_t* iglog, const int32_t* nohead, float* datmin, float* datmax,
          const float* grdrot, int32_t* ierr);
#else
void MINC(const char* outfil, int32_t outlen, const float* xo, const float* yo, const float* delx,
          const float* dely, const int32_t* nc, const int32_t* nr, const float* radius,
          const char* datfil, int32_t datlen, const int32_t* izchan, const float* dval,
          const int32_t* maxchn, const int32_t* iglog, const int32_t* nohead, float* datmin,
          float* datmax, const float* grdrot, int32_t* ierr);
#endif

int main(int argc, char** argv) {
  if (argc != 6 || strlen(argv[1]) > 78 || strlen(argv[2]) > 78) {
    fprintf(stderr, "usage: minc_call DATA OUT N CELL RADIUS\n");
    return 2;
  }
  char dat[80], out[80];
  memset(dat, ' ', sizeof dat);
  memset(out, ' ', sizeof out);
  memcpy(dat, argv[1], strlen(argv[1]) + 1);
  memcpy(out, argv[2], strlen(argv[2]) + 1);
  const int32_t n = (int32_t)atoi(argv[3]);
  const float cell = (float)atof(argv[4]), radius = (float)atof(argv[5]);
  const float xo = 0.0f, yo = 0.0f, dval = -99999.0f, rot = 0.0f;
  const int32_t chan = 1, maxchn = 1, iglog = 1, nohead = 1;
  float dmin = 0.0f, dmax = 0.0f;
  int32_t ierr = 0;
#ifdef TORRIN_ENGINE
  MINC(out, 80, &xo, &yo, &cell, &n, &n, &radius, dat, 80, &chan, &dval, &maxchn, &iglog, &nohead,
       &dmin, &dmax, &rot, &ierr);
#else
  MINC(out, 80, &xo, &yo, &cell, &cell, &n, &n, &radius, dat, 80, &chan, &dval, &maxchn, &iglog,
       &nohead, &dmin, &dmax, &rot, &ierr);
#endif
  if (ierr != 0) fprintf(stderr, "minc_call: IERR = %d\n", (int)ierr);
  return ierr == 0 ? 0 : 1;
}
