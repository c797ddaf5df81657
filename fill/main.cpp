#include "common/interrupt.h"
#include "fill/brimlet.h"

int main(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished files and end the run.
  suite::catch_interruptions();
  return brimlet_main(argc, argv);
}
