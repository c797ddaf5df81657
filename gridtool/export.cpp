/*
 * Picks an export format from the output path's extension and writes the grid into an OutputFile
 * that is committed only once a writer has finished without throwing. The xyz text is written
 * here, row by row, in chunks of at most kChunk values. The other formats go to write_with_gdal,
 * which writes to the OutputFile's temporary path by name after the stream has been released.
 */
#include "gridtool/export.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "gridtool/numbers.h"
#include "gridtool/output_file.h"

namespace gridtool {
namespace {

// A dot before the last slash belongs to a directory name, so "a.d/grid" gives an empty string,
// while "map.TIF" gives ".tif". The dot is kept in the result.
std::string lower_extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// One line per node, "x y value", the northernmost row first and x
// increasing along each row, as grid-to-table tools write them; nulls are NaN.
void write_xyz(const GridFile& grid, std::FILE* f) {
  const GridGeometry& g = grid.geometry();
  // The buffer holds at most kChunk values, so a wide row is read in several pieces instead of all
  // at once.
  std::vector<float> buf(static_cast<size_t>(std::min(g.nc, kChunk)));
  std::string text;
  for (int32_t j = g.nr - 1; j >= 0; --j) {
    // The y text, with its surrounding spaces, is built once per row and appended after the x of
    // every node in that row.
    std::string y(1, ' ');
    y += shortest(g.y_at(j));
    y += ' ';
    for (int32_t c0 = 0; c0 < g.nc; c0 += kChunk) {
      const std::span<float> part(buf.data(), static_cast<size_t>(std::min(kChunk, g.nc - c0)));
      grid.read_row(j, c0, part);
      text.clear();
      for (size_t i = 0; i < part.size(); ++i) {
        text += shortest(g.x_at(c0 + static_cast<int64_t>(i)));
        text += y;
        text += is_null(part[i]) ? std::string("NaN") : shortest(part[i]);
        text += '\n';
      }
      if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return;  // commit reports it
    }
  }
}

}  // namespace

std::optional<ExportFormat> format_of(const std::string& path) {
  const std::string ext = lower_extension(path);
  if (ext == ".tif" || ext == ".tiff") return ExportFormat::kGeoTiff;
  if (ext == ".nc") return ExportFormat::kNetCdf;
  if (ext == ".asc") return ExportFormat::kAsciiGrid;
  if (ext == ".xyz") return ExportFormat::kXyz;
  return std::nullopt;
}

const char* format_name(ExportFormat f) {
  switch (f) {
    case ExportFormat::kGeoTiff:
      return "GeoTIFF";
    case ExportFormat::kNetCdf:
      return "netCDF";
    case ExportFormat::kAsciiGrid:
      return "ESRI ASCII grid";
    case ExportFormat::kXyz:
      return "xyz text";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// Only the xyz text is written without GDAL.
bool needs_gdal(ExportFormat f) { return f != ExportFormat::kXyz; }

void export_grid(const GridFile& grid, const std::string& title, const std::string& out,
                 ExportFormat fmt, const std::string& version) {
  // This check runs before OutputFile is constructed, so a build without GDAL refuses the request
  // before the output file is touched.
  if (needs_gdal(fmt) && !gdal_available()) {
    throw GridError(std::string("writing ") + format_name(fmt) +
                    " needs GDAL, and this gridtool was built without it: install libgdal-dev "
                    "and build again (.xyz works without it)");
  }
  OutputFile file(out);
  if (fmt == ExportFormat::kXyz) {
    write_xyz(grid, file.stream());
  } else {
    // GDAL opens the temporary path itself, so the OutputFile's own stream is released first.
    file.release_stream();
    write_with_gdal(grid, file.temp_path(), fmt, title, version);
  }
  // If either writer throws, this line is never reached and the file is not committed.
  file.commit();
}

}  // namespace gridtool
