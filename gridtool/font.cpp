/*
 * Measures and draws UTF-8 text with FreeType. The constructor owns a FreeType library and face
 * through the private Face holder, whose destructor frees both. It also sets the pixel size and
 * stores the rounded ascent and descent. width and draw both decode the text into code points and
 * add pair kerning and each glyph's advance in 1/64-pixel units, so both use the same spacing.
 * find_font looks for a DejaVu Sans file in a fixed list of directories.
 */
#include "gridtool/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <vector>

#include "gridtool/grid_file.h"

namespace gridtool {
namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence is '?'.
std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n counts the continuation bytes, read from the lead byte's high bits: 0xxxxxxx gives 0,
    // 110xxxxx gives 1, 1110xxxx gives 2 and 11110xxx gives 3. A stray continuation byte, or a
    // byte of 0xf8 or above, gives -1.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence that would run past the end also becomes '?', and only its lead byte is consumed.
    if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x3f >> 1 = 0x1f for two bytes, 0x0f for three, 0x07
    // for four. For example, c3 a9 gives 3, then (3 << 6) | 0x29 = 0xe9.
    char32_t cp = n == 0 ? c : (c & (0x3fu >> n));
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d >> 6) != 2) ok = false;
      cp = (cp << 6) | (d & 0x3fu);
    }
    out.push_back(ok ? cp : U'?');
    // After a bad continuation byte only the lead byte is skipped, so the following byte is
    // decoded afresh.
    i += ok ? static_cast<size_t>(n) + 1 : 1;
  }
  return out;
}

// The kerning between the glyph before and this one, in 1/64 pixel; 0 for
// the first glyph or a face without kerning.
long kerning(FT_Face f, FT_UInt prev, FT_UInt gi) {
  // Glyph index 0 is FreeType's missing glyph, which never kerns.
  if (prev == 0 || gi == 0 || !FT_HAS_KERNING(f)) return 0;
  FT_Vector k{};
  FT_Get_Kerning(f, prev, gi, FT_KERNING_DEFAULT, &k);
  return k.x;
}

}  // namespace

struct Font::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (lib != nullptr) FT_Done_FreeType(lib);
  }
};

// If anything below throws, face_ is already constructed, so its destructor still frees whatever
// was created.
Font::Font(const std::string& path, int pixel_size) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->lib) != 0) throw GridError("cannot start FreeType");
  if (FT_New_Face(face_->lib, path.c_str(), 0, &face_->face) != 0) {
    throw GridError("cannot load the font " + path);
  }
  if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixel_size)) != 0) {
    throw GridError("cannot size the font " + path);
  }
  const FT_Size_Metrics& m = face_->face->size->metrics;
  // The metrics are 26.6 fixed point. Adding 63 before the shift rounds up, so 1000/64 ≈ 15.6
  // becomes 16. The descender is negative, so it is negated.
  ascent_ = static_cast<int>((m.ascender + 63) >> 6);
  descent_ = static_cast<int>((-m.descender + 63) >> 6);
}

Font::~Font() = default;

int Font::width(std::string_view text) const {
  FT_Face f = face_->face;
  long total = 0;
  FT_UInt prev = 0;
  for (char32_t cp : code_points(text)) {
    const FT_UInt gi = FT_Get_Char_Index(f, cp);
    total += kerning(f, prev, gi);
    if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT) == 0) total += f->glyph->advance.x;
    prev = gi;
  }
  // Rounded up to whole pixels, like the ascent.
  return static_cast<int>((total + 63) >> 6);
}

void Font::draw(Image& img, int x, int y, std::string_view text, Rgb colour) const {
  FT_Face f = face_->face;
  // The pen stays in 1/64 pixel so that fractional advances and kerning add up without rounding at
  // each glyph.
  long pen = static_cast<long>(x) * 64;
  FT_UInt prev = 0;
  for (char32_t cp : code_points(text)) {
    const FT_UInt gi = FT_Get_Char_Index(f, cp);
    pen += kerning(f, prev, gi);
    prev = gi;
    // prev is updated before the load, so a glyph that fails to load still kerns with the next
    // one.
    if (FT_Load_Glyph(f, gi, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // The pen is rounded to the nearest pixel (+32), then shifted by the bitmap's left bearing.
    // bitmap_top counts upward from the baseline.
    const int left = static_cast<int>((pen + 32) >> 6) + g->bitmap_left;
    const int top = y - g->bitmap_top;
    // Only 8-bit gray coverage is drawn; glyphs in other bitmap modes advance the pen but draw
    // nothing. Each coverage byte (0 to 255) is passed to blend as the weight.
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned r = 0; r < bm.rows; ++r) {
        const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
          img.blend(left + static_cast<int>(c), top + static_cast<int>(r), colour, src[c]);
        }
      }
    }
    pen += g->advance.x;
  }
}

// GRIDTOOL_FONT_DIR, when defined, is tried before the system directories, and the first match
// wins. Passing ec stops is_regular_file from throwing, so an unreadable directory simply counts
// as a miss.
std::string find_font(bool bold) {
  const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> dirs;
#ifdef GRIDTOOL_FONT_DIR
  dirs.emplace_back(GRIDTOOL_FONT_DIR);
#endif
  dirs.insert(dirs.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                           "/usr/share/fonts/dejavu", "/usr/local/share/fonts"});
  std::error_code ec;
  for (const auto& d : dirs) {
    const std::string p = d + "/" + file;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

}  // namespace gridtool
