// A program of a library user, linked with -lminc: one call of the exported
// MINC or GEOROT in its working directory.
//   minc_caller minc OUT DATA NODES CELL RADIUS
//   minc_caller georot IN OUT NODES CELL DEGREES
// Exit status 0 after a successful call; IERR on standard error and status 1
// when MINC fails; status 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "minc_calls.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs(
        "usage: minc_caller minc OUT DATA NODES CELL RADIUS\n"
        "       minc_caller georot IN OUT NODES CELL DEGREES\n",
        stderr);
    return 2;
  }
  const workdir_test::SquareGrid g{static_cast<int32_t>(std::atoi(argv[4])),
                                   std::strtof(argv[5], nullptr)};
  const float last = std::strtof(argv[6], nullptr);
  if (std::strcmp(argv[1], "georot") == 0) {
    workdir_test::call_georot(argv[2], argv[3], g, last);
    return 0;
  }
  const int32_t ierr = workdir_test::call_minc(argv[2], argv[3], g, last);
  if (ierr != 0) std::fprintf(stderr, "IERR %d\n", ierr);
  return ierr == 0 ? 0 : 1;
}
