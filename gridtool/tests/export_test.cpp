// Exports read back: GeoTIFF and netCDF through GDAL, the ESRI ASCII grid
// and the xyz text by hand. Every node keeps its float32 bits, nulls become
// the nodata value, and each node's position read from the file equals the
// origin plus its index times the spacing, for both row orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "gridtool/grid_file.h"
#include "gridtool_support.h"

#ifdef GRIDTOOL_HAVE_GDAL
#include <gdal_priv.h>
#endif

namespace gridtool_test {
namespace {

constexpr uint32_t kNullBits = 0xF49DC5AEu;

constexpr bool gridtool_has_gdal() {
#ifdef GRIDTOOL_HAVE_GDAL
  return true;
#else
  return false;
#endif
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The value a node must have in an export: its own bits, or the null.
uint32_t expected_bits(float v) { return gridtool::is_null(v) ? kNullBits : bits(v); }

// Awkward values on purpose: a denormal, the largest float, -0, a value
// that is not a short decimal, and a value below -1.0E30 that reads as null.
TestGrid odd_grid(float xo, float yo, float dx, float dy) {
  TestGrid g;
  g.nc = 6;
  g.nr = 4;
  g.xo = xo;
  g.yo = yo;
  g.dx = dx;
  g.dy = dy;
  for (int32_t j = 0; j < g.nr; ++j) {
    for (int32_t i = 0; i < g.nc; ++i) g.v.push_back(0.1f * static_cast<float>(i + 10 * j) + 3.0f);
  }
  g.v[1] = suite::kNull;
  g.v[8] = 1.0e-45f;
  g.v[9] = FLT_MAX;
  g.v[10] = -0.0f;
  g.v[14] = -5.0e31f;
  g.v[17] = suite::kNull;
  g.v[23] = -123456.789f;
  return g;
}

struct Fixture {
  const char* name;
  TestGrid grid;
  int32_t order;
};

std::vector<Fixture> fixtures() {
  return {
      {"nice_order1", odd_grid(1000.5f, -250.25f, 2.5f, 0.75f), 1},
      {"nice_order2", odd_grid(1000.5f, -250.25f, 2.5f, 0.75f), -2},
      {"awkward_origin_order1", odd_grid(0.1f, -7.3f, 2.5f, 0.2f), 1},
      {"awkward_origin_order2", odd_grid(0.1f, -7.3f, 2.5f, 0.2f), -2},
  };
}

// Test names, not bytes, in listings.
void PrintTo(const Fixture& c, std::ostream* os) { *os << c.name; }

class Export : public ::testing::TestWithParam<Fixture> {
 protected:
  // Writes the fixture, exports it to `ext` and returns the output path.
  std::string exported(const std::string& ext) {
    const Fixture& f = GetParam();
    write_geoout(dir_.file("g.grd"), f.grid, f.order);
    const suite_test::RunResult r = gridtool(dir_.path(), {"export", "g.grd", "out" + ext});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir_.entries(), (std::set<std::string>{"g.grd", "out" + ext}));
    return dir_.file("out" + ext);
  }
  double x_of(int32_t i) const {
    return static_cast<double>(GetParam().grid.xo) + i * static_cast<double>(GetParam().grid.dx);
  }
  double y_of(int32_t j) const {
    return static_cast<double>(GetParam().grid.yo) + j * static_cast<double>(GetParam().grid.dy);
  }
  suite_test::TempDir dir_{"gridtool"};
};

TEST_P(Export, XyzTextHasEveryNodeNorthFirst) {
  const TestGrid& g = GetParam().grid;
  std::istringstream in(read_file(exported(".xyz")));
  std::string line;
  int64_t n = 0;
  for (int32_t j = g.nr - 1; j >= 0; --j) {
    for (int32_t i = 0; i < g.nc; ++i, ++n) {
      ASSERT_TRUE(std::getline(in, line)) << "line " << n;
      std::istringstream f(line);
      std::string xs, ys, zs;
      f >> xs >> ys >> zs;
      EXPECT_EQ(std::strtod(xs.c_str(), nullptr), x_of(i)) << line;
      EXPECT_EQ(std::strtod(ys.c_str(), nullptr), y_of(j)) << line;
      if (gridtool::is_null(g.at(i, j))) {
        EXPECT_EQ(zs, "NaN") << line;
      } else {
        EXPECT_EQ(bits(std::strtof(zs.c_str(), nullptr)), bits(g.at(i, j))) << line;
      }
    }
  }
  EXPECT_FALSE(std::getline(in, line));
}

constexpr const char* kNoGdal =
    "built without GDAL: the GeoTIFF, netCDF and ASCII grid read-backs need libgdal-dev";

#ifdef GRIDTOOL_HAVE_GDAL

// Raster values through GDAL: raster line 0 is the highest row.
void check_raster(GDALDataset& ds, const TestGrid& g) {
  ASSERT_EQ(ds.GetRasterXSize(), g.nc);
  ASSERT_EQ(ds.GetRasterYSize(), g.nr);
  ASSERT_EQ(ds.GetRasterCount(), 1);
  GDALRasterBand* band = ds.GetRasterBand(1);
  EXPECT_EQ(band->GetRasterDataType(), GDT_Float32);
  int has = 0;
  const double nodata = band->GetNoDataValue(&has);
  EXPECT_TRUE(has);
  EXPECT_EQ(bits(static_cast<float>(nodata)), kNullBits);
  std::vector<float> v(static_cast<size_t>(g.nc) * static_cast<size_t>(g.nr));
  ASSERT_EQ(
      band->RasterIO(GF_Read, 0, 0, g.nc, g.nr, v.data(), g.nc, g.nr, GDT_Float32, 0, 0, nullptr),
      CE_None);
  for (int32_t r = 0; r < g.nr; ++r) {
    for (int32_t i = 0; i < g.nc; ++i) {
      const int32_t j = g.nr - 1 - r;
      EXPECT_EQ(bits(v[static_cast<size_t>(r * g.nc + i)]), expected_bits(g.at(i, j)))
          << "node " << i << "," << j;
    }
  }
}

// Pixel centres from the geotransform are the node positions.
void check_geotransform(GDALDataset& ds, const TestGrid& g, double (*x_of)(const TestGrid&, int),
                        double (*y_of)(const TestGrid&, int)) {
  double gt[6] = {};
  ASSERT_EQ(ds.GetGeoTransform(gt), CE_None);
  EXPECT_EQ(gt[2], 0.0);
  EXPECT_EQ(gt[4], 0.0);
  for (int32_t i = 0; i < g.nc; ++i) EXPECT_EQ(gt[0] + (i + 0.5) * gt[1], x_of(g, i)) << i;
  for (int32_t r = 0; r < g.nr; ++r) {
    EXPECT_EQ(gt[3] + (r + 0.5) * gt[5], y_of(g, g.nr - 1 - r)) << r;
  }
}

double gx(const TestGrid& g, int i) {
  return static_cast<double>(g.xo) + i * static_cast<double>(g.dx);
}
double gy(const TestGrid& g, int j) {
  return static_cast<double>(g.yo) + j * static_cast<double>(g.dy);
}

struct GdalDataset {
  explicit GdalDataset(const std::string& path, unsigned flags = GDAL_OF_RASTER) {
    GDALAllRegister();
    ds.reset(GDALDataset::Open(path.c_str(), flags | GDAL_OF_READONLY));
  }
  std::unique_ptr<GDALDataset> ds;
};

#endif

TEST_P(Export, GeoTiffThroughGdal) {
#ifndef GRIDTOOL_HAVE_GDAL
  GTEST_SKIP() << kNoGdal;
#else
  const TestGrid& g = GetParam().grid;
  GdalDataset d(exported(".tif"));
  ASSERT_TRUE(d.ds);
  EXPECT_STREQ(d.ds->GetDriver()->GetDescription(), "GTiff");
  // The values belong to the pixel centres: the nodes.
  EXPECT_STREQ(d.ds->GetMetadataItem("AREA_OR_POINT"), "Point");
  check_raster(*d.ds, g);
  check_geotransform(*d.ds, g, gx, gy);
#endif
}

TEST_P(Export, NetCdfThroughGdal) {
#ifndef GRIDTOOL_HAVE_GDAL
  GTEST_SKIP() << kNoGdal;
#else
  const TestGrid& g = GetParam().grid;
  const std::string path = exported(".nc");
  {
    GdalDataset d(path);
    ASSERT_TRUE(d.ds);
    EXPECT_STREQ(d.ds->GetDriver()->GetDescription(), "netCDF");
    check_raster(*d.ds, g);
    check_geotransform(*d.ds, g, gx, gy);
  }
  // The coordinate variables hold the node positions themselves, y rising
  // with the rows of z(y, x).
  GdalDataset m(path, GDAL_OF_MULTIDIM_RASTER);
  ASSERT_TRUE(m.ds);
  auto root = m.ds->GetRootGroup();
  ASSERT_TRUE(root);
  auto conventions = root->GetAttribute("Conventions");
  ASSERT_TRUE(conventions);
  EXPECT_EQ(std::string(conventions->ReadAsString()).rfind("CF-", 0), 0u);
  auto x = root->OpenMDArray("x");
  auto y = root->OpenMDArray("y");
  auto z = root->OpenMDArray("z");
  ASSERT_TRUE(x && y && z);
  auto read_all = [](const std::shared_ptr<GDALMDArray>& a) {
    const auto n = static_cast<size_t>(a->GetDimensions()[0]->GetSize());
    std::vector<double> v(n);
    const GUInt64 start = 0;
    EXPECT_TRUE(
        a->Read(&start, &n, nullptr, nullptr, GDALExtendedDataType::Create(GDT_Float64), v.data()));
    return v;
  };
  const auto xs = read_all(x), ys = read_all(y);
  ASSERT_EQ(xs.size(), static_cast<size_t>(g.nc));
  ASSERT_EQ(ys.size(), static_cast<size_t>(g.nr));
  for (int32_t i = 0; i < g.nc; ++i) EXPECT_EQ(xs[static_cast<size_t>(i)], gx(g, i)) << i;
  for (int32_t j = 0; j < g.nr; ++j) EXPECT_EQ(ys[static_cast<size_t>(j)], gy(g, j)) << j;
  const auto dims = z->GetDimensions();
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0]->GetName(), "y");
  EXPECT_EQ(dims[1]->GetName(), "x");
  auto fill = z->GetAttribute("_FillValue");
  ASSERT_TRUE(fill);
  EXPECT_EQ(bits(static_cast<float>(fill->ReadAsDouble())), kNullBits);
  std::vector<float> zv(static_cast<size_t>(g.nc * g.nr));
  const GUInt64 start[2] = {0, 0};
  const size_t count[2] = {static_cast<size_t>(g.nr), static_cast<size_t>(g.nc)};
  ASSERT_TRUE(z->Read(start, count, nullptr, nullptr, GDALExtendedDataType::Create(GDT_Float32),
                      zv.data()));
  for (int32_t j = 0; j < g.nr; ++j) {
    for (int32_t i = 0; i < g.nc; ++i) {
      EXPECT_EQ(bits(zv[static_cast<size_t>(j * g.nc + i)]), expected_bits(g.at(i, j)));
    }
  }
#endif
}

// ESRI ASCII grid, read by hand: keyword lines, then rows north first.
TEST_P(Export, AsciiGridByHand) {
#ifndef GRIDTOOL_HAVE_GDAL
  GTEST_SKIP() << kNoGdal;
#else
  const TestGrid& g = GetParam().grid;
  std::istringstream in(read_file(exported(".asc")));
  std::map<std::string, std::string> head;
  std::string key, value;
  for (int k = 0; k < 7 && in.peek() != ' ' && in.peek() != '-' && !std::isdigit(in.peek()); ++k) {
    in >> key >> value;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    head[key] = value;
    in >> std::ws;
  }
  ASSERT_EQ(head.at("ncols"), std::to_string(g.nc));
  ASSERT_EQ(head.at("nrows"), std::to_string(g.nr));
  const double dx =
      std::strtod((head.count("cellsize") ? head["cellsize"] : head.at("dx")).c_str(), nullptr);
  const double dy =
      std::strtod((head.count("cellsize") ? head["cellsize"] : head.at("dy")).c_str(), nullptr);
  const double xll = std::strtod(head.at("xllcorner").c_str(), nullptr);
  const double yll = std::strtod(head.at("yllcorner").c_str(), nullptr);
  const float nodata = std::strtof(head.at("nodata_value").c_str(), nullptr);
  EXPECT_EQ(bits(nodata), kNullBits);
  // Cell centres: corner plus half a cell plus the index; the text is
  // decimal, so the positions are exact for decimal origins and spacings.
  const double tol = GetParam().grid.xo == 1000.5f ? 0.0 : 1e-6;
  for (int32_t i = 0; i < g.nc; ++i) EXPECT_NEAR(xll + (i + 0.5) * dx, gx(g, i), tol) << i;
  for (int32_t j = 0; j < g.nr; ++j) EXPECT_NEAR(yll + (j + 0.5) * dy, gy(g, j), tol) << j;
  for (int32_t j = g.nr - 1; j >= 0; --j) {
    for (int32_t i = 0; i < g.nc; ++i) {
      std::string word;
      ASSERT_TRUE(in >> word);
      EXPECT_EQ(bits(std::strtof(word.c_str(), nullptr)), expected_bits(g.at(i, j)))
          << "node " << i << "," << j << " written as " << word;
    }
  }
  std::string rest;
  EXPECT_FALSE(in >> rest);
#endif
}

// Without GDAL the GDAL formats are refused with the package to install.
TEST_P(Export, GdalFormatsNeedGdal) {
  if (gridtool_has_gdal()) GTEST_SKIP() << "built with GDAL";
  write_geoout(dir_.file("g.grd"), GetParam().grid, GetParam().order);
  for (const char* out : {"out.tif", "out.nc", "out.asc"}) {
    const suite_test::RunResult r = gridtool(dir_.path(), {"export", "g.grd", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(std::string("gridtool: ") + out + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("install libgdal-dev"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_EQ(dir_.entries(), std::set<std::string>{"g.grd"});
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, Export, ::testing::ValuesIn(fixtures()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gridtool_test
