/*
 * Draws a grid preview. choose() fixes the value range and colour map from the scan and the
 * options. render_grid then measures fonts and tick labels to size the margins, fits the plot into
 * the width, and paints the cells, axis ticks, colour bar and null legend in that order. Finally
 * it records the layout as PNG text entries. Cells are sampled rather than drawn per node:
 * node_of_pixel maps each plot pixel column and row to one node. A grid row is read again only
 * when the sampled row changes, and then a chunk of columns at a time. Fonts are cached in a
 * static map that lives for the whole program.
 */
#include "gridtool/render.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "gridtool/font.h"
#include "gridtool/numbers.h"
#include "gridtool/ticks.h"

namespace gridtool {
namespace {

constexpr Rgb kInk{34, 34, 34};
constexpr Rgb kGreyInk{90, 90, 90};
constexpr Rgb kFrame{60, 60, 60};
constexpr Rgb kWhite{255, 255, 255};

struct Choice {
  ValueScale scale;
  ColorMap cmap;
  bool empty = false;  // no value to show
};

// The value range and colour map: as asked, else from the data. A
// diverging map over data of both signs gets a range symmetric about 0, so
// that its neutral middle marks zero.
Choice choose(const GridStats& s, const PngOptions& opt) {
  Choice c;
  c.scale.log = opt.log;
  // Nothing to show when the scan found no non-null node; the bar then gets a note instead of
  // ticks.
  c.empty = s.values == 0;
  double lo = 0.0, hi = 1.0;
  // Only a pair of bounds replaces the data range; a single --lo or --hi on its own falls through
  // to the data.
  if (opt.lo && opt.hi) {
    lo = *opt.lo;
    hi = *opt.hi;
  } else if (opt.log) {
    if (s.positives == 0) {
      if (!c.empty) throw GridError("--log needs positive values, and the grid has none");
      // An all-null grid under --log gets the placeholder 1 to 10, so the scale still has a valid
      // positive range.
      lo = 1.0;
      hi = 10.0;
    } else {
      // Under --log the range starts at the smallest positive value, because zero and negatives
      // have no logarithm.
      lo = static_cast<double>(s.min_positive);
      hi = static_cast<double>(s.vmax);
    }
  } else if (!c.empty) {
    lo = static_cast<double>(s.vmin);
    hi = static_cast<double>(s.vmax);
  }
  // The test also catches a NaN bound and a lo above hi. All values 5 gives 4.95 to 5.05, a lone 0
  // gives -1 to 1, and a log range at 10 gives about 9.09 to 11.
  if (!(hi > lo)) {
    // One value only: a small range around it.
    if (opt.log) {
      lo /= 1.1;
      hi *= 1.1;
    } else {
      const double d = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.01;
      lo -= d;
      hi += d;
    }
  }
  const bool straddles = !opt.log && lo < 0.0 && hi > 0.0;
  const std::string name = !opt.cmap.empty() ? opt.cmap : straddles ? "rdbu" : "viridis";
  c.cmap = *colormap_by_name(name);
  if (c.cmap.diverging && straddles && !(opt.lo && opt.hi)) {
    // Example: data from -2 to 5 becomes -5 to 5, so zero lands on the map's middle colour.
    const double m = std::max(-lo, hi);
    lo = -m;
    hi = m;
  }
  c.scale.lo = lo;
  c.scale.hi = hi;
  return c;
}

std::vector<Tick> bar_ticks(const ValueScale& sc, int target) {
  std::vector<Tick> t;
  if (sc.log) t = log_ticks(sc.lo, sc.hi);
  // Falls back to linear ticks whenever the log ticks number fewer than two, so the bar always has
  // a chance of two labels.
  if (t.size() < 2) t = linear_ticks(sc.lo, sc.hi, target);
  return t;
}

int widest(const Font& f, const std::vector<Tick>& ticks) {
  int w = 0;
  for (const auto& t : ticks) w = std::max(w, f.width(t.label));
  return w;
}

// Drops ticks whose labels would touch the previous one along the axis.
std::vector<Tick> spaced(const std::vector<Tick>& ticks, const std::vector<int>& pos,
                         const std::vector<int>& extent, int gap) {
  std::vector<Tick> out;
  // Starts far to the left, so the first label is always accepted.
  int last_end = -1000000;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const int start = pos[i] - extent[i] / 2;
    // One overlap rejects the whole set. Labels at 100 and 130, each 40 wide, with gap 10: the
    // second starts at 110, which is before 120 + 10, so the result is empty.
    if (start < last_end + gap) return {};  // caller retries with fewer ticks
    out.push_back(ticks[i]);
    last_end = start + extent[i];
  }
  return out;
}

// Fonts are loaded once per file and size, however many pictures are drawn.
const Font& cached_font(const std::string& path, int size) {
  // Keyed by font path and pixel size. The references handed out stay valid while later entries
  // are added.
  static std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts;
  auto& f = fonts[{path, size}];
  if (!f) f = std::make_unique<Font>(path, size);
  return *f;
}

}  // namespace

Picture render_grid(const GridFile& grid, const GridStats& stats, const std::string& title,
                    const PngOptions& opt, const std::string& version) {
  const GridGeometry& g = grid.geometry();
  const Choice choice = choose(stats, opt);

  const std::string regular = find_font(false);
  const std::string bold = find_font(true);
  // An empty path means the font was not found; both weights are needed before anything is drawn.
  if (regular.empty() || bold.empty()) {
    throw GridError("no DejaVu Sans font found: install fonts-dejavu-core");
  }
  const int width = std::clamp(opt.width, kMinWidth, kMaxWidth);
  // Width 800 gives a scale of 1.0; width 320 gives 0.4, raised to 0.85; width 4000 gives 5,
  // lowered to 3.
  const double s = std::clamp(width / 800.0, 0.85, 3.0);  // scale of text and furniture
  // Rounds a design size to pixels and never gives less than 1, so no tick or gap vanishes at
  // small scales.
  auto px = [s](double v) { return std::max(1, static_cast<int>(std::lround(v * s))); };
  const Font& label = cached_font(regular, px(12));
  const Font& heading = cached_font(bold, px(16));

  const int pad = px(14);
  const int tick = px(5);
  const int gap = px(4);
  const int bar_w = px(18);
  const int bar_gap = px(24);

  // World edges of the outermost cells: each node is the centre of its cell.
  PlotLayout L;
  // Half a cell beyond the first and last node: xo 0, delx 10 and nc 5 give x0 -5 and x1 45.
  L.x0 = g.xo - g.delx / 2.0;
  L.x1 = g.x_last() + g.delx / 2.0;
  L.y0 = g.yo - g.dely / 2.0;
  L.y1 = g.y_last() + g.dely / 2.0;
  L.scale = choice.scale;
  L.cmap = choice.cmap.name;

  // Margins from the widest labels any tick count could produce.
  int ylab = 0, barlab = 0;
  // The margins are sized over every count from 2 to 14, so whichever count the thinning below
  // settles on, its labels fit.
  for (int t = 2; t <= 14; ++t) {
    ylab = std::max(ylab, widest(label, linear_ticks(L.y0, L.y1, t)));
    barlab = std::max(barlab, widest(label, bar_ticks(L.scale, t)));
  }
  if (choice.empty) barlab = std::max(barlab, label.width("no values"));
  const int title_h = heading.line_height() + gap + label.line_height();
  const int top = pad + title_h + px(12);
  int left = pad + ylab + gap + tick + 1;
  const int right = 1 + bar_gap + bar_w + 1 + tick + gap + barlab + pad;
  // At least 40 pixels for the plot, even when the margins alone exceed the width.
  const int avail = std::max(width - left - right, 40);

  // Plot size: true proportions where they fit, a whole number of pixels
  // per node where the grid is small, and a stretch (reported) where the
  // grid is too flat or too tall to read.
  const double ex = g.nc * g.delx, ey = g.nr * g.dely;
  // Height over width in world units, clamped so that an extreme grid still gives a finite,
  // nonzero ratio.
  const double ratio = std::clamp(ey / ex, 1e-6, 1e6);
  const int max_h = std::max(avail, px(360));
  const int min_h = std::max(avail / 5, px(90));
  const int min_w = px(120);
  // Equal cells where they are large enough for unequal ones to show.
  auto snap = [&](int w, int64_t n) { return 4 * n <= w ? static_cast<int>((w / n) * n) : w; };
  int pw = snap(avail, g.nc);
  int ph = 0;
  const double h_true = pw * ratio;
  if (h_true > max_h) {
    // Too tall: the width shrinks so the height fits max_h, but never below min_w or the available
    // width, whichever is smaller.
    pw = std::max(snap(static_cast<int>(max_h / ratio), g.nc), std::min(min_w, avail));
    ph = std::clamp(static_cast<int>(std::lround(pw * ratio)), 1, max_h);
  } else if (h_true < min_h) {
    // Too flat: the height is raised to min_h, and the stretch shows up as exaggeration below.
    ph = min_h;
  } else if (g.delx == g.dely && pw % g.nc == 0 && 4 * g.nc <= pw) {
    // Square cells and an exact multiple: each node gets pw / nc pixels in both directions, so the
    // cells come out as equal squares.
    ph = pw / g.nc * g.nr;
  } else {
    ph = std::max(1, static_cast<int>(std::lround(h_true)));
  }
  // Pixels per world unit vertically over horizontally. For example, 300 pixels for 100 units tall
  // against 600 pixels for 600 units wide gives 3.
  L.exaggeration = (ph / ey) / (pw / ex);
  // Half the unused width goes on the left, which moves both the plot and the bar that follows it.
  left += (avail - pw) / 2;  // centre the plot and bar in what is left
  L.left = left;
  L.top = top;
  L.width = pw;
  L.height = ph;

  L.bar_width = bar_w;
  // The bar is at least 160 scaled pixels tall, even beside a flat plot.
  L.bar_height = std::max(ph, px(160));
  L.bar_left = left + pw + 1 + bar_gap;
  L.bar_top = top;
  const int legend_h = stats.nulls > 0 ? px(10) + label.line_height() : 0;
  const int bottom_plot = 1 + tick + gap + label.line_height() + pad;
  // Tall enough for both the plot with its x labels and the bar with its null legend, whichever
  // reaches lower.
  const int height = std::max(top + ph + bottom_plot, top + L.bar_height + 1 + legend_h + pad);

  Picture pic{Image(width, height), L, {}};
  Image& img = pic.image;

  // Title and the line under it.
  std::string sub = std::to_string(g.nc) + " \u00d7 " + std::to_string(g.nr) +
                    " nodes \u00b7 spacing " + shortest(g.delx) + " \u00d7 " + shortest(g.dely) +
                    " \u00b7 row order " + std::to_string(g.row_order);
  // Exaggeration is mentioned only when it differs from 1 by more than 1%.
  if (std::fabs(L.exaggeration - 1.0) > 0.01) {
    char buf[48];
    std::snprintf(buf, sizeof buf, " \u00b7 vertical exaggeration %.2g", L.exaggeration);
    sub += buf;
  }
  if (choice.scale.log) sub += " \u00b7 log scale";
  const int centre = left + pw / 2;
  auto centred = [&](const Font& f, const std::string& text) {
    // Centred under the plot, but clamped so the text stays inside the padding on both sides.
    return std::clamp(centre - f.width(text) / 2, pad, std::max(pad, width - pad - f.width(text)));
  };
  heading.draw(img, centred(heading, title), pad + heading.ascent(), title, kInk);
  label.draw(img, centred(label, sub), pad + heading.line_height() + gap + label.ascent(), sub,
             kGreyInk);

  // The cells, top row of the picture = highest row of the grid.
  std::vector<int32_t> col_of(static_cast<size_t>(pw));
  // With pw 4 and nc 10, pixel 0 maps to (1 * 10) / 8 = node 1 and pixel 3 to (7 * 10) / 8 = node
  // 8; the mapping never decreases.
  for (int i = 0; i < pw; ++i) col_of[static_cast<size_t>(i)] = node_of_pixel(i, pw, g.nc);
  // The values under the pixels of one row, read a chunk at a time.
  std::vector<float> chunk(static_cast<size_t>(std::min(g.nc, kChunk)));
  std::vector<float> sampled(static_cast<size_t>(pw));
  auto sample_row = [&](int32_t j) {
    size_t k = 0;
    // Walks the row chunk by chunk. Because col_of never decreases, k only moves forward, and a
    // chunk holding no sampled column is skipped without reading.
    for (int32_t c0 = 0; c0 < g.nc && k < sampled.size(); c0 += kChunk) {
      const int32_t n = std::min(kChunk, g.nc - c0);
      if (col_of[k] >= c0 + n) continue;
      grid.read_row(j, c0, std::span<float>(chunk.data(), static_cast<size_t>(n)));
      for (; k < sampled.size() && col_of[k] < c0 + n; ++k) {
        sampled[k] = chunk[static_cast<size_t>(col_of[k] - c0)];
      }
    }
  };
  int32_t loaded = -1;
  for (int py = 0; py < ph; ++py) {
    // Flips the order, so the top pixel row shows the highest grid row.
    const int32_t j = g.nr - 1 - node_of_pixel(py, ph, g.nr);
    // Consecutive pixel rows that map to the same node reuse the samples already taken, so each
    // grid row is read at most once.
    if (j != loaded) {
      sample_row(j);
      loaded = j;
    }
    for (int i = 0; i < pw; ++i) {
      const float v = sampled[static_cast<size_t>(i)];
      if (is_null(v)) {
        // Nulls get alpha 0, fully transparent, whatever the colour bytes say.
        img.set(left + i, top + py, kWhite, 0);
      } else {
        img.set(left + i, top + py, choice.cmap.at(L.scale.fraction(static_cast<double>(v))));
      }
    }
  }
  // The frame lies one pixel outside the cells on every side.
  img.frame(left - 1, top - 1, pw + 2, ph + 2, kFrame);

  // Axis ticks, thinned until their labels stand apart.
  const int xlab_base = top + ph + 1 + tick + gap + label.ascent();
  // Starts at about one tick per 90 scaled pixels and lowers the count until the labels stand
  // apart. At a count of 1, whatever spaced returns is drawn, even nothing.
  for (int target = std::max(2, pw / px(90)); target >= 1; --target) {
    const auto ticks = linear_ticks(L.x0, L.x1, target);
    std::vector<int> pos, ext;
    for (const auto& t : ticks) {
      // World x mapped linearly onto the plot width, starting from the left cell edge.
      pos.push_back(left + static_cast<int>(std::lround((t.value - L.x0) / (L.x1 - L.x0) * pw)));
      ext.push_back(label.width(t.label));
    }
    const auto keep = spaced(ticks, pos, ext, px(10));
    if (keep.empty() && target > 1) continue;
    for (size_t k = 0; k < keep.size(); ++k) {
      img.fill(pos[k], top + ph + 1, 1, tick, kFrame);
      label.draw(img, pos[k] - ext[k] / 2, xlab_base, keep[k].label, kInk);
    }
    break;
  }
  for (int target = std::max(2, ph / px(70)); target >= 1; --target) {
    const auto ticks = linear_ticks(L.y0, L.y1, target);
    std::vector<int> pos;
    for (const auto& t : ticks) {
      // Inverted, because a higher world y lies nearer the top of the picture.
      pos.push_back(top + static_cast<int>(std::lround((L.y1 - t.value) / (L.y1 - L.y0) * ph)));
    }
    std::vector<Tick> keep;
    std::vector<int> kp;
    // spaced compares each label with the previous one, so the positions are passed in order down
    // the picture.
    for (size_t k = ticks.size(); k-- > 0;) {  // top to bottom
      keep.push_back(ticks[k]);
      kp.push_back(pos[k]);
    }
    // Vertically, each label takes one line height, so the spacing test uses line heights rather
    // than text widths.
    keep = spaced(keep, kp, std::vector<int>(keep.size(), label.line_height()), px(6));
    if (keep.empty() && target > 1) continue;
    for (size_t k = 0; k < keep.size(); ++k) {
      const int y = kp[k];
      img.fill(left - 1 - tick, y, tick, 1, kFrame);
      const int w = label.width(keep[k].label);
      // Lowers the baseline by about half the ascent, so the label sits centred on its tick.
      label.draw(img, left - 1 - tick - gap - w, y + label.ascent() / 2 - 1, keep[k].label, kInk);
    }
    break;
  }

  // Colour bar, lowest value at the bottom.
  const int bx = L.bar_left, by = L.bar_top, bh = L.bar_height;
  for (int r = 0; r < bh; ++r) {
    // Row r from the bottom takes the colour at the middle of its slice: r 0 of 200 uses fraction
    // 0.0025.
    const Rgb c = choice.cmap.at((r + 0.5) / bh);
    img.fill(bx, by + bh - 1 - r, bar_w, 1, c);
  }
  img.frame(bx - 1, by - 1, bar_w + 2, bh + 2, kFrame);
  const int bar_text_x = bx + bar_w + 1 + tick + gap;
  if (choice.empty) {
    label.draw(img, bar_text_x, by + bh / 2 + label.ascent() / 2, "no values", kGreyInk);
  } else {
    for (int target = std::max(2, bh / px(50)); target >= 1; --target) {
      const auto ticks = bar_ticks(L.scale, target);
      std::vector<Tick> keep;
      std::vector<int> kp;
      for (size_t k = ticks.size(); k-- > 0;) {
        keep.push_back(ticks[k]);
        // A tick at fraction f sits at by + (1 - f)(bh - 1): f 0 on the bottom row and f 1 on the
        // top row.
        kp.push_back(by + static_cast<int>(
                              std::lround((1.0 - L.scale.fraction(ticks[k].value)) * (bh - 1))));
      }
      keep = spaced(keep, kp, std::vector<int>(keep.size(), label.line_height()), px(4));
      if (keep.empty() && target > 1) continue;
      for (size_t k = 0; k < keep.size(); ++k) {
        img.fill(bx + bar_w + 1, kp[k], tick, 1, kFrame);
        label.draw(img, bar_text_x, kp[k] + label.ascent() / 2 - 1, keep[k].label, kInk);
      }
      break;
    }
  }
  // The legend appears only when some node is null, matching the legend_h reserved in the picture
  // height.
  if (stats.nulls > 0) {
    // Legend for the transparent cells: an empty framed swatch.
    const int ly = by + bh + 1 + px(10);
    const int sh = label.line_height() - px(2);
    img.fill(bx, ly, bar_w, sh, kWhite, 0);
    img.frame(bx - 1, ly - 1, bar_w + 2, sh + 2, kFrame);
    label.draw(img, bar_text_x, ly + sh / 2 + label.ascent() / 2 - 1, "null", kGreyInk);
  }

  char buf[256];
  pic.text.emplace_back("Title", title);
  pic.text.emplace_back("Software", version);
  // The plot rectangle, world extent and bar with its scale are stored as text, so a reader of the
  // PNG can map pixels back to coordinates and values.
  std::snprintf(buf, sizeof buf, "%d %d %d %d", L.left, L.top, L.width, L.height);
  pic.text.emplace_back("gridtool plot", buf);
  pic.text.emplace_back("gridtool extent", shortest(L.x0) + " " + shortest(L.x1) + " " +
                                               shortest(L.y0) + " " + shortest(L.y1));
  std::snprintf(buf, sizeof buf, "%d %d %d %d", L.bar_left, L.bar_top, L.bar_width, L.bar_height);
  pic.text.emplace_back("gridtool colour bar", std::string(buf) + " " + shortest(L.scale.lo) + " " +
                                                   shortest(L.scale.hi) + " " +
                                                   (L.scale.log ? "log" : "linear") + " " + L.cmap);
  pic.layout = L;
  return pic;
}

}  // namespace gridtool
