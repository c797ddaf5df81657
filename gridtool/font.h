// Text in the previews: DejaVu Sans through FreeType, anti-aliased, drawn
// into an Image.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gridtool/image.h"

namespace gridtool {

class Font {
 public:
  // Loads the font file; throws GridError when it cannot.
  Font(const std::string& path, int pixel_size);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Advance width of the text in pixels.
  [[nodiscard]] int width(std::string_view text) const;
  [[nodiscard]] int ascent() const { return ascent_; }    // above the baseline
  [[nodiscard]] int descent() const { return descent_; }  // below the baseline, positive
  [[nodiscard]] int line_height() const { return ascent_ + descent_; }

  // Draws the text with its baseline at y, starting at x.
  void draw(Image& img, int x, int y, std::string_view text, Rgb colour) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
  int ascent_ = 0;
  int descent_ = 0;
};

// The path of DejaVu Sans (bold when asked), or empty when no copy is found.
[[nodiscard]] std::string find_font(bool bold);

}  // namespace gridtool
