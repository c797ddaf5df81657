// Grid files from arbitrary bytes: the header checks, the row reads, the
// summary and, for grids of modest size, the whole preview picture in
// memory. Any input must end in a GridError or a result, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "gridtool/grid_file.h"
#include "gridtool/info.h"
#include "gridtool/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite_fuzz::clear_scratch_dir();
  suite_fuzz::write_file("fuzz.grd", std::span<const uint8_t>(data, size));
  try {
    gridtool::GridFile grid("fuzz.grd");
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
