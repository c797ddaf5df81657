/*
 * Builds the `info` summary in two forms from the same three inputs: the header geometry, the
 * result of a full scan and the file's size. info_text writes one indented key-value line per
 * fact. info_json appends comma-separated key-value pairs to a single object. Both compare the
 * actual file size with the size the header implies. Both also show no value range when the scan
 * found no non-null node.
 */
#include "gridtool/info.h"

#include <cstdio>

#include "gridout/grid_header.h"
#include "gridtool/numbers.h"

namespace gridtool {
namespace {

std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

uint64_t expected_size(const GridGeometry& g) {
  // Header bytes plus four bytes per node: a 3 by 2 grid needs the header plus 24 bytes. The
  // widening to 64 bits comes before the multiplication, so large grids cannot overflow.
  return gridout::kGridHeaderBytes + 4u * static_cast<uint64_t>(g.values());
}

}  // namespace

std::string info_text(const std::string& name, const GridFile& grid, const GridStats& stats) {
  const GridGeometry& g = grid.geometry();
  std::string t = name + "\n";
  auto line = [&t](const char* key, const std::string& value) {
    char buf[24];
    // Two spaces, then the key left-justified in 13 characters, so the values line up in one
    // column; the buffer's 24 bytes hold that and the terminator.
    std::snprintf(buf, sizeof buf, "  %-13s", key);
    t += buf;
    t += value;
    t += '\n';
  };
  line("size", std::to_string(g.nc) + " columns x " + std::to_string(g.nr) + " rows (" +
                   std::to_string(g.values()) + " nodes)");
  line("origin", shortest(g.xo) + ", " + shortest(g.yo) + " (node 1,1)");
  line("spacing", shortest(g.delx) + ", " + shortest(g.dely));
  line("extent", "x " + shortest(g.xo) + " to " + shortest(g.x_last()) + ", y " + shortest(g.yo) +
                     " to " + shortest(g.y_last()));
  line("row order", g.row_order == 1 ? std::string("1 (first row stored is the lowest)")
                                     : std::string("-2 (first row stored is the highest)"));
  // When no node is non-null, vmin and vmax carry no meaning, so a sentence takes the place of the
  // range.
  line("values", stats.values > 0 ? shortest(stats.vmin) + " to " + shortest(stats.vmax)
                                  : std::string("none (every node is null)"));
  line("null nodes", std::to_string(stats.nulls) + " of " + std::to_string(g.values()));
  const uint64_t need = expected_size(g);
  line("file size",
       std::to_string(grid.file_size()) + " bytes, " +
           (grid.extra_bytes() == 0 ? std::string("as the header says")
                                    : std::to_string(grid.extra_bytes()) +
                                          " more than the header's " + std::to_string(need)));
  return t;
}

std::string info_json(const std::string& name, const GridFile& grid, const GridStats& stats) {
  const GridGeometry& g = grid.geometry();
  std::string j = "{";
  auto field = [&j](const char* key, const std::string& value) {
    // Anything beyond the opening brace means a field is already there, so a separator goes in
    // first.
    if (j.size() > 1) j += ", ";
    j += "\"";
    j += key;
    j += "\": ";
    j += value;
  };
  field("file", json_string(name));
  field("columns", std::to_string(g.nc));
  field("rows", std::to_string(g.nr));
  field("nodes", std::to_string(g.values()));
  field("x_origin", shortest(g.xo));
  field("y_origin", shortest(g.yo));
  field("x_spacing", shortest(g.delx));
  field("y_spacing", shortest(g.dely));
  // The extent fields are node positions, the same values as the origin and x_last, not the cell
  // edges that the picture uses.
  field("x_min", shortest(g.xo));
  field("x_max", shortest(g.x_last()));
  field("y_min", shortest(g.yo));
  field("y_max", shortest(g.y_last()));
  field("row_order", std::to_string(g.row_order));
  // An all-null grid gives JSON null for the range instead of numbers.
  field("min", stats.values > 0 ? shortest(stats.vmin) : std::string("null"));
  field("max", stats.values > 0 ? shortest(stats.vmax) : std::string("null"));
  field("nulls", std::to_string(stats.nulls));
  field("file_bytes", std::to_string(grid.file_size()));
  field("expected_bytes", std::to_string(expected_size(g)));
  // Unquoted literals, so the value reads as a JSON boolean.
  field("size_matches", grid.extra_bytes() == 0 ? "true" : "false");
  return j + "}\n";
}

}  // namespace gridtool
