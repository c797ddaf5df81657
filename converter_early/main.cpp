#include "common/interrupt.h"
#include "converter_early/torrin.h"

int main(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished files and end the run.
  suite::catch_interruptions();
  return torrin::torrin_main(argc, argv);
}
