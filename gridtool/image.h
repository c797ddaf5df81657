// An RGBA picture in memory, the few drawing operations the previews need,
// and its PNG encoding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gridtool/colormap.h"

namespace gridtool {

class Image {
 public:
  Image(int width, int height);  // opaque white

  [[nodiscard]] int width() const { return w_; }
  [[nodiscard]] int height() const { return h_; }

  void set(int x, int y, Rgb c, uint8_t alpha = 255);
  // Mixes c over the pixel with coverage a (0..255); off-picture is ignored.
  void blend(int x, int y, Rgb c, uint8_t a);
  void fill(int x, int y, int w, int h, Rgb c, uint8_t alpha = 255);
  // A one-pixel outline just inside the rectangle.
  void frame(int x, int y, int w, int h, Rgb c);

  [[nodiscard]] const uint8_t* pixel(int x, int y) const {
    return &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
  }
  [[nodiscard]] const std::vector<uint8_t>& rgba() const { return px_; }

 private:
  int w_;
  int h_;
  std::vector<uint8_t> px_;
};

// Keyword and text of a PNG text chunk.
using PngText = std::vector<std::pair<std::string, std::string>>;

// Writes `img` as an 8-bit RGBA PNG to `f`; false on a write failure.
[[nodiscard]] bool write_png(std::FILE* f, const Image& img, const PngText& text);

}  // namespace gridtool
