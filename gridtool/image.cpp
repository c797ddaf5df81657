/*
 * Holds an RGBA picture as one byte vector, four bytes per pixel in row-major order, and draws
 * into it with clipping. set and blend ignore any pixel off the picture, fill clips its rectangle
 * before looping, and frame is four one-pixel-wide fills. write_png builds libpng text entries and
 * row pointers that point into the caller's strings and the image's own buffer, then hands them to
 * encode, which makes the libpng calls and turns any libpng error into false.
 */
#include "gridtool/image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace gridtool {

// Sizes below 1 become 1, so the buffer is never empty and pixel(0, y) always has a row to point
// at; every byte starts at 255, which is opaque white.
Image::Image(int width, int height)
    : w_(std::max(width, 1)),
      h_(std::max(height, 1)),
      px_(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4, 255) {}

void Image::set(int x, int y, Rgb c, uint8_t alpha) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  uint8_t* p =
      &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = alpha;
}

void Image::blend(int x, int y, Rgb c, uint8_t a) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || a == 0) return;
  uint8_t* p =
      &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4];
  auto mix = [a](uint8_t under, uint8_t over) {
    // Integer mix rounded to nearest: a = 255 gives exactly `over`. For over 0, under 255 and a
    // 128 it gives (0 + 255 * 127 + 127) / 255 = 127.
    return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  // Alpha keeps the larger of old and new coverage, so blending never makes a pixel more
  // transparent than it was.
  p[3] = std::max(p[3], a);
}

void Image::fill(int x, int y, int w, int h, Rgb c, uint8_t alpha) {
  for (int j = std::max(y, 0); j < std::min(y + h, h_); ++j) {
    for (int i = std::max(x, 0); i < std::min(x + w, w_); ++i) set(i, j, c, alpha);
  }
}

void Image::frame(int x, int y, int w, int h, Rgb c) {
  fill(x, y, w, 1, c);
  // The bottom and right edges sit at h - 1 and w - 1, which keeps the outline inside the
  // rectangle.
  fill(x, y + h - 1, w, 1, c);
  fill(x, y, 1, h, c);
  fill(x + w - 1, y, 1, h, c);
}

namespace {

// libpng reports errors by longjmp; nothing with a destructor lives in this
// frame, so jumping back here is safe.
bool encode(std::FILE* f, const Image& img, png_text* text, int ntext, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng jumps back here with a nonzero value on any error after this point; both structures are
  // freed and the failure is reported as false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()),
               static_cast<png_uint_32>(img.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (ntext > 0) png_set_text(png, info, text, ntext);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(std::FILE* f, const Image& img, const PngText& text) {
  std::vector<png_text> chunks(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    // The entries point into the strings of `text` without copying them, so `text` must stay
    // unchanged until encode returns.
    chunks[i].key = const_cast<char*>(text[i].first.c_str());
    chunks[i].text = const_cast<char*>(text[i].second.c_str());
    chunks[i].text_length = text[i].second.size();
  }
  std::vector<png_bytep> rows(static_cast<size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    // Each row pointer points into the image's own buffer, so `img` must outlive the encode call.
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(img.pixel(0, y));
  }
  return encode(f, img, chunks.data(), static_cast<int>(chunks.size()), rows.data());
}

}  // namespace gridtool
