#include "common/interrupt.h"
#include "converter/kelvane_main.h"

int main(int argc, char** argv) {
  // SIGINT, SIGTERM and SIGHUP remove the unfinished files and end the run.
  suite::catch_interruptions();
  return kelvane::kelvane_main(argc, argv);
}
