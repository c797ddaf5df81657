// Test helpers of gridtool: runs of the gridtool program, grid files written
// by the suite's own writer and by hand, and PNG files read back with libpng.
// Temporary directories, files and the program runner come from the
// test-support library.
#pragma once

#include <dlfcn.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "gridout/geoout.h"
#include "gridout/grid_header.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gridtool_test {

namespace fs = std::filesystem;

using suite_test::read_file;
using suite_test::write_file;

// Runs gridtool with arguments in `dir` (standard input empty).
inline suite_test::RunResult gridtool(const std::string& dir,
                                      const std::vector<std::string>& args) {
  return suite_test::run_program(GRIDTOOL_EXE, args, "", dir);
}

// A grid in memory: input row 0 is the lowest y.
struct TestGrid {
  int32_t nc = 0, nr = 0;
  float xo = 0.0f, yo = 0.0f, dx = 1.0f, dy = 1.0f;
  std::vector<float> v;  // nc * nr, row by row from the lowest
  [[nodiscard]] float at(int32_t col, int32_t row) const {
    return v[static_cast<size_t>(row) * static_cast<size_t>(nc) + static_cast<size_t>(col)];
  }
};

// Writes the grid with the suite's writer: row order code 1, or -2 with the
// rows stored highest first.
inline void write_geoout(const std::string& path, const TestGrid& g, int32_t row_order) {
  float mn = 0.0f, mx = 0.0f;
  std::vector<float> z(static_cast<size_t>(g.nc));
  const bool ok = gridout::GEOOUT<gridout::kKelvaneGrid>(
      nullptr, path.c_str(), static_cast<int32_t>(path.size()) + 1, z.data(), g.nc, g.nr,
      g.v.data(), g.xo, g.yo, g.dx, g.dy, 1, row_order == 1 ? 1 : 0, suite::kNull, mn, mx);
  if (!ok) throw std::runtime_error("GEOOUT failed for " + path);
}

// A header with the given fields, then `values` raw words.
inline std::string raw_grid(int32_t nc, int32_t nr, int32_t order, const std::vector<float>& values,
                            double dx = 1.0, double xo = 0.0) {
  auto h = gridout::grid_header(nc, nr, order, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f);
  std::memcpy(h.data() + gridout::kOffDelx, &dx, 8);
  std::memcpy(h.data() + gridout::kOffXo, &xo, 8);
  std::string s(reinterpret_cast<const char*>(h.data()), h.size());
  s.append(reinterpret_cast<const char*>(values.data()), values.size() * 4);
  return s;
}

// A PNG read back: RGBA pixels and text chunks.
struct PngFile {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::map<std::string, std::string> text;
  [[nodiscard]] const uint8_t* px(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                 4];
  }
};

namespace detail {
// libpng jumps back here on errors; nothing with a destructor lives here.
inline bool decode(std::FILE* f, png_structp png, png_infop info, PngFile* out,
                   std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA) {
    return false;
  }
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
  rows->resize(static_cast<size_t>(out->height));
  for (int y = 0; y < out->height; ++y) {
    (*rows)[static_cast<size_t>(y)] =
        out->rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(out->width) * 4;
  }
  png_read_image(png, rows->data());
  png_read_end(png, info);
  png_textp text = nullptr;
  int n = 0;
  png_get_text(png, info, &text, &n);
  for (int i = 0; i < n; ++i) out->text[text[i].key] = text[i].text;
  return true;
}
}  // namespace detail

inline PngFile read_png(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngFile out;
  std::vector<png_bytep> rows;
  const bool ok = detail::decode(f, png, info, &out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  if (!ok) throw std::runtime_error("not an 8-bit RGBA PNG: " + path);
  return out;
}

// Integers of a text chunk ("1 2 3 4").
inline std::vector<double> numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> v;
  double d = 0;
  while (in >> d) v.push_back(d);
  return v;
}

}  // namespace gridtool_test
