/* Grids four points with torrin's engine (libminc_torrin) into torrin.grd:
 * the grid of call_minc.c with one cell size for both axes, its header
 * written (nohead 0) and its rows stored highest first.
 *
 *   cc call_minc_torrin.c $(pkg-config --cflags --libs minc_torrin) -o call_minc_torrin
 */
#include <minc_torrin.h>
#include <stdio.h>

int main(void) {
  const float pts[] = {0, 0, 1, 90, 0, 2, 0, 90, 3, 90, 90, 4};
  FILE* f = fopen("points.dat", "wb");
  if (f == NULL || fwrite(pts, sizeof pts[0], 12, f) != 12 || fclose(f) != 0) {
    perror("points.dat");
    return 1;
  }

  /* torrin's engine takes names only up to a NUL. */
  char out[80] = "torrin.grd", dat[80] = "points.dat";
  const float xo = 0, yo = 0, cell = 10, radius = 0, dval = -99999, rot = 0;
  const int32_t nc = 10, nr = 10, chan = 1, maxchn = 1, iglog = 1, nohead = 0;
  float datmin = 0, datmax = 0;
  int32_t ierr = -1;
  MINC(out, sizeof out, &xo, &yo, &cell, &nc, &nr, &radius, dat, sizeof dat, &chan, &dval, &maxchn,
       &iglog, &nohead, &datmin, &datmax, &rot, &ierr);
  if (ierr != MINC_OK) {
    fprintf(stderr, "MINC failed with status %d\n", (int)ierr);
    return 1;
  }
  printf("torrin.grd: %d x %d nodes, values %g to %g\n", (int)nc, (int)nr, (double)datmin,
         (double)datmax);
  return 0;
}
