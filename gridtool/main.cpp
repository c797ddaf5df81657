// gridtool: summaries, previews and exports of grid files.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "gridtool/cli.h"

int main(int argc, char** argv) {
  try {
    // Every argument after the program name, passed on as strings.
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gridtool::run(args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cerr << "gridtool: out of memory\n";
  } catch (const std::exception& e) {
    std::cerr << "gridtool: " << e.what() << "\n";
  }
  // Reached only after an exception: running out of memory and every other standard exception both
  // exit as bad input.
  return gridtool::kExitBadInput;
}
