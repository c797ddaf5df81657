// The preview picture of a grid: nodes as coloured cells with the top of
// the picture at the highest row, axes with world-unit ticks, a colour bar
// and the file name as title. Null nodes stay fully transparent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gridtool/colormap.h"
#include "gridtool/grid_file.h"
#include "gridtool/image.h"

namespace gridtool {

inline constexpr int kDefaultWidth = 800;
inline constexpr int kMinWidth = 320;
inline constexpr int kMaxWidth = 8000;

struct PngOptions {
  std::string cmap;  // empty: viridis, or rdbu for a range that straddles 0
  std::optional<double> lo, hi;
  bool log = false;
  int width = kDefaultWidth;
};

// Where things went in the picture; also stored in the PNG's text chunks.
struct PlotLayout {
  int left = 0, top = 0, width = 0, height = 0;  // the cells, in pixels
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;         // world edges of the cells
  int bar_left = 0, bar_top = 0, bar_width = 0, bar_height = 0;
  ValueScale scale;
  std::string cmap;
  double exaggeration = 1.0;  // vertical stretch against the horizontal
};

// Node column of plot pixel column px: the node whose cell holds the
// pixel's centre (integers only, so readers can repeat it exactly).
[[nodiscard]] constexpr int32_t node_of_pixel(int64_t px, int64_t pixels, int64_t nodes) {
  return static_cast<int32_t>(((2 * px + 1) * nodes) / (2 * pixels));
}

struct Picture {
  Image image;
  PlotLayout layout;
  PngText text;
};

// Draws the grid. `title` heads the picture. Throws GridError when the data
// cannot be shown as asked (--log without positive values).
[[nodiscard]] Picture render_grid(const GridFile& grid, const GridStats& stats,
                                  const std::string& title, const PngOptions& opt,
                                  const std::string& version);

}  // namespace gridtool
