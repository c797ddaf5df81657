// Export of a grid to open formats: GeoTIFF, netCDF and ESRI ASCII grids
// through GDAL, and x y value text of our own. Node (1, 1) sits at the
// origin (gridline registration) and every value keeps its float32 bits;
// nulls become the format's nodata value.
#pragma once

#include <optional>
#include <string>

#include "gridtool/grid_file.h"

namespace gridtool {

enum class ExportFormat { kGeoTiff, kNetCdf, kAsciiGrid, kXyz };

// The format named by the file's extension (case ignored), if any.
[[nodiscard]] std::optional<ExportFormat> format_of(const std::string& path);
[[nodiscard]] const char* format_name(ExportFormat f);
[[nodiscard]] bool needs_gdal(ExportFormat f);

// Writes the whole file `out`, or nothing; throws GridError with the reason.
// The grid's values are taken as they are: scan_grid it first to refuse NaN.
void export_grid(const GridFile& grid, const std::string& title, const std::string& out,
                 ExportFormat fmt, const std::string& version);

// --- GDAL side (gdal_export.cpp, or a stand-in when built without GDAL) ---

// True when this build writes the GDAL formats.
[[nodiscard]] bool gdal_available();
// GDAL's version, or empty.
[[nodiscard]] std::string gdal_version();
// Writes `path` in format `fmt` through GDAL; throws GridError.
void write_with_gdal(const GridFile& grid, const std::string& path, ExportFormat fmt,
                     const std::string& title, const std::string& version);

}  // namespace gridtool
