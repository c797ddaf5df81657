// The GDAL formats. The grid file is handed to GDAL as a read-only dataset
// of its own that yields one row at a time, north first, so a grid of any
// size goes through CreateCopy without being held in memory.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_priv.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "gridtool/export.h"

namespace gridtool {
namespace {

// Band 1: float32 rows, nulls as kNull.
class GridBand : public GDALRasterBand {
 public:
  GridBand(GDALDataset* ds, const GridFile& grid) : grid_(grid) {
    poDS = ds;
    nBand = 1;
    eDataType = GDT_Float32;
    nBlockXSize = grid.geometry().nc;
    nBlockYSize = 1;
  }

  double GetNoDataValue(int* has) override {
    if (has != nullptr) *has = TRUE;
    return static_cast<double>(kNull);
  }

 protected:
  CPLErr IReadBlock(int, int line, void* data) override {
    const GridGeometry& g = grid_.geometry();
    auto* out = static_cast<float*>(data);
    try {
      // Raster line 0 is the top of the grid: the input row of highest y.
      grid_.read_row(g.nr - 1 - line, std::span<float>(out, static_cast<size_t>(g.nc)));
    } catch (const GridError& e) {
      CPLError(CE_Failure, CPLE_FileIO, "%s", e.what());
      return CE_Failure;
    }
    for (int32_t i = 0; i < g.nc; ++i) {
      if (is_null(out[i])) out[i] = kNull;
    }
    return CE_None;
  }

 private:
  const GridFile& grid_;
};

class GridDataset : public GDALDataset {
 public:
  explicit GridDataset(const GridFile& grid) : grid_(grid) {
    nRasterXSize = grid.geometry().nc;
    nRasterYSize = grid.geometry().nr;
    eAccess = GA_ReadOnly;
    SetBand(1, new GridBand(this, grid));
  }

  // The node positions are the pixel centres: the first pixel's edges lie
  // half a spacing before the origin. Rows run north first.
  CPLErr GetGeoTransform(double* gt) override {
    const GridGeometry& g = grid_.geometry();
    gt[0] = g.xo - g.delx / 2.0;
    gt[1] = g.delx;
    gt[2] = 0.0;
    gt[3] = g.y_last() + g.dely / 2.0;
    gt[4] = 0.0;
    gt[5] = -g.dely;
    return CE_None;
  }

 private:
  const GridFile& grid_;
};

// GDAL's failures during one export, quietly collected.
struct ErrorLog {
  bool failed = false;
  std::string message;
};

void CPL_STDCALL collect(CPLErr cls, CPLErrorNum, const char* msg) {
  auto* log = static_cast<ErrorLog*>(CPLGetErrorHandlerUserData());
  if (log != nullptr && cls >= CE_Failure) {
    log->failed = true;
    if (log->message.empty() && msg != nullptr) log->message = msg;
  }
}

void start_gdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    // No side files (.aux.xml): everything belongs in the one output file.
    CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
    GDALAllRegister();
  });
}

bool attribute(GDALIHasAttribute& owner, const char* name, const std::string& text) {
  auto a = owner.CreateAttribute(name, {}, GDALExtendedDataType::CreateString());
  return a && a->Write(text.c_str());
}

bool attribute(GDALIHasAttribute& owner, const char* name, const std::vector<double>& v,
               GDALDataType type) {
  auto a = owner.CreateAttribute(name, {v.size()}, GDALExtendedDataType::Create(type));
  return a && a->Write(v.data(), v.size());
}

// One coordinate variable: the node positions origin + index x spacing,
// computed here in double so that they are exactly what readers compare.
std::shared_ptr<GDALMDArray> coordinate(GDALGroup& root, const std::shared_ptr<GDALDimension>& dim,
                                        const char* name, double origin, double spacing) {
  const auto n = static_cast<size_t>(dim->GetSize());
  auto var = root.CreateMDArray(name, {dim}, GDALExtendedDataType::Create(GDT_Float64));
  if (!var) return nullptr;
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = origin + static_cast<double>(i) * spacing;
  const GUInt64 start = 0;
  if (!var->Write(&start, &n, nullptr, nullptr, GDALExtendedDataType::Create(GDT_Float64),
                  v.data()) ||
      !attribute(*var, "long_name", std::string(name) + " of the grid nodes") ||
      !attribute(*var, "axis", name[0] == 'x' ? "X" : "Y") ||
      !attribute(*var, "actual_range", {v.front(), v.back()}, GDT_Float64)) {
    return nullptr;
  }
  // A variable named as its dimension is that dimension's coordinate variable.
  return var;
}

// netCDF following the CF conventions, through GDAL's multidimensional
// API: coordinate variables x and y (y increasing, as the grid's rows) and
// the float32 variable z(y, x) with the null as _FillValue.
bool write_netcdf(GDALDriver& driver, const GridFile& grid, const std::string& path,
                  const std::string& title, const std::string& version) {
  const GridGeometry& g = grid.geometry();
  // The classic format reads everywhere; files past its 2 GiB go to netCDF-4.
  const bool large = g.values() * 4 > (int64_t{1} << 31) - (int64_t{1} << 20);
  CPLStringList options;
  options.AddString(large ? "FORMAT=NC4" : "FORMAT=NC");
  std::unique_ptr<GDALDataset> ds(driver.CreateMultiDimensional(path.c_str(), nullptr, options));
  if (!ds) return false;
  auto root = ds->GetRootGroup();
  if (!root) return false;
  auto ydim =
      root->CreateDimension("y", GDAL_DIM_TYPE_HORIZONTAL_Y, "NORTH", static_cast<GUInt64>(g.nr));
  auto xdim =
      root->CreateDimension("x", GDAL_DIM_TYPE_HORIZONTAL_X, "EAST", static_cast<GUInt64>(g.nc));
  if (!ydim || !xdim || !coordinate(*root, xdim, "x", g.xo, g.delx) ||
      !coordinate(*root, ydim, "y", g.yo, g.dely)) {
    return false;
  }
  CPLStringList zopt;
  if (large) zopt.AddString("COMPRESS=DEFLATE");
  auto z = root->CreateMDArray("z", {ydim, xdim}, GDALExtendedDataType::Create(GDT_Float32), zopt);
  if (!z || !z->SetNoDataValue(static_cast<double>(kNull)) || !attribute(*z, "long_name", "z") ||
      !attribute(*root, "Conventions", "CF-1.7") || !attribute(*root, "title", title) ||
      !attribute(*root, "source", version)) {
    return false;
  }
  std::vector<float> buf(static_cast<size_t>(std::min(g.nc, kChunk)));
  const auto f32 = GDALExtendedDataType::Create(GDT_Float32);
  for (int32_t j = 0; j < g.nr; ++j) {
    for (int32_t c0 = 0; c0 < g.nc; c0 += kChunk) {
      const std::span<float> part(buf.data(), static_cast<size_t>(std::min(kChunk, g.nc - c0)));
      grid.read_row(j, c0, part);
      for (float& v : part) {
        if (is_null(v)) v = kNull;
      }
      const GUInt64 start[2] = {static_cast<GUInt64>(j), static_cast<GUInt64>(c0)};
      const size_t count[2] = {1, part.size()};
      if (!z->Write(start, count, nullptr, nullptr, f32, part.data())) return false;
    }
  }
  return true;
}

}  // namespace

bool gdal_available() { return true; }

std::string gdal_version() { return GDALVersionInfo("RELEASE_NAME"); }

void write_with_gdal(const GridFile& grid, const std::string& path, ExportFormat fmt,
                     const std::string& title, const std::string& version) {
  start_gdal();
  const char* driver_name = "GTiff";
  CPLStringList options;
  GridDataset src(grid);
  if (fmt == ExportFormat::kGeoTiff) {
    options.AddString("COMPRESS=DEFLATE");
    // The value of a pixel belongs to its centre point, the node.
    src.SetMetadataItem("AREA_OR_POINT", "Point");
    src.SetMetadataItem("TIFFTAG_DOCUMENTNAME", title.c_str());
    src.SetMetadataItem("TIFFTAG_SOFTWARE", version.c_str());
  } else if (fmt == ExportFormat::kNetCdf) {
    driver_name = "netCDF";
  } else {
    driver_name = "AAIGrid";
    // Nine significant digits bring every float32 value back exactly.
    options.AddString("SIGNIFICANT_DIGITS=9");
  }
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driver_name);
  if (driver == nullptr) {
    throw GridError(std::string("this GDAL has no ") + driver_name + " driver");
  }
  ErrorLog log;
  CPLPushErrorHandlerEx(collect, &log);
  bool ok = false;
  if (fmt == ExportFormat::kNetCdf) {
    ok = write_netcdf(*driver, grid, path, title, version);
  } else {
    GDALDataset* out =
        driver->CreateCopy(path.c_str(), &src, FALSE, options.List(), nullptr, nullptr);
    if (out != nullptr) GDALClose(out);
    ok = out != nullptr;
  }
  CPLPopErrorHandler();
  if (!ok || log.failed) {
    throw GridError("GDAL could not write the " + std::string(format_name(fmt)) +
                    (log.message.empty() ? std::string() : ": " + log.message));
  }
}

}  // namespace gridtool
