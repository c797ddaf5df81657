#include "common/interrupt.h"
#include "drillhole/augerine.h"

int main(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished files and end the run.
  suite::catch_interruptions();
  return augerine_main(argc, argv);
}
