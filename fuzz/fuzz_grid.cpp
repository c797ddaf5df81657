// Grid files from arbitrary bytes: the header checks, the row reads, the
// summary and, for grids of modest size, the whole preview picture in
// memory. Any input must end in a GridError or a result, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "gridtool/grid_file.h"
#include "gridtool/info.h"
#include "gridtool/render.h"

namespace {

const std::string& grid_path() {
  static const std::string p = "/tmp/fuzz_grid_" + std::to_string(::getpid()) + ".grd";
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(grid_path(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    gridtool::GridFile grid(grid_path());
    const gridtool::GridStats stats = gridtool::scan_grid(grid);
    volatile size_t sink = gridtool::info_text("g", grid, stats).size();
    sink = sink + gridtool::info_json("g", grid, stats).size();
    if (grid.geometry().values() <= 200000) {
      gridtool::PngOptions opt;
      opt.width = gridtool::kMinWidth;
      opt.log = (size & 1u) != 0;
      try {
        const auto pic = gridtool::render_grid(grid, stats, "g", opt, "fuzz");
        sink = sink + pic.image.rgba().size();
      } catch (const gridtool::GridError&) {
        // --log without positive values
      }
    }
    (void)sink;
  } catch (const gridtool::GridError&) {
  }
  return 0;
}
