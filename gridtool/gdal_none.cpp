// Stand-in for builds without GDAL: the GDAL formats are not available.
#include "gridtool/export.h"

namespace gridtool {

bool gdal_available() { return false; }

std::string gdal_version() { return {}; }

void write_with_gdal(const GridFile&, const std::string&, ExportFormat fmt, const std::string&,
                     const std::string&) {
  throw GridError(std::string("writing ") + format_name(fmt) +
                  " needs GDAL: install libgdal-dev and build again");
}

}  // namespace gridtool
