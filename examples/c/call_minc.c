/* Grids four points with kelvane's engine (libminc) into grid.grd, a 10 x 10
 * grid of 10-unit cells with node (1,1) at (0, 0), in the current directory.
 *
 *   cc call_minc.c $(pkg-config --cflags --libs minc) -o call_minc
 */
#include <minc.h>
#include <stdio.h>

int main(void) {
  /* Four points (x, y, value) in points.dat: raw float32 records. */
  const float pts[] = {0, 0, 1, 90, 0, 2, 0, 90, 3, 90, 90, 4};
  FILE* f = fopen("points.dat", "wb");
  if (f == NULL || fwrite(pts, sizeof pts[0], 12, f) != 12 || fclose(f) != 0) {
    perror("points.dat");
    return 1;
  }

  char out[80] = "grid.grd", dat[80] = "points.dat"; /* NUL-terminated names */
  const float xo = 0, yo = 0, cell = 10, radius = 0, dval = -99999, rot = 0;
  const int32_t nc = 10, nr = 10, chan = 1, maxchn = 1, iglog = 1, nohead = 1;
  float datmin = 0, datmax = 0;
  int32_t ierr = -1;
  MINC(out, sizeof out, &xo, &yo, &cell, &cell, &nc, &nr, &radius, dat, sizeof dat, &chan, &dval,
       &maxchn, &iglog, &nohead, &datmin, &datmax, &rot, &ierr);
  if (ierr != MINC_OK) {
    fprintf(stderr, "MINC failed with status %d\n", (int)ierr);
    return 1;
  }
  printf("grid.grd: %d x %d nodes, values %g to %g\n", (int)nc, (int)nr, (double)datmin,
         (double)datmax);
  return 0;
}
