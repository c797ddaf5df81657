// Section planning without files: grid names and name buffers, and the grid
// geometry of x, y and z sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/secgrd.h"
#include "converter/section_geometry.h"
#include "converter/tests/section_fixture.h"
#include "gridout/geoout.h"
#include "minc/engine_variant.h"
#include "minc/minc.h"

namespace kelvane {
namespace {

// One named case: the output name filout and section position xout, and the grid name
// section_grid_name must build from them.
struct NameCase {
  const char* name;
  const char* filout;
  float xout;
  const char* expect;
};

class SectionGridName : public ::testing::TestWithParam<NameCase> {};

// The expected names show the rule: trailing blanks of the output name dropped, then an
// underscore, the position truncated toward zero to an integer, and ".grd". So -250.7 gives -250,
// and -0.5 gives 0 with no minus sign.
TEST_P(SectionGridName, OutputNameUnderscoreTruncatedPosition) {
  const NameCase& c = GetParam();
  EXPECT_EQ(section_grid_name(suite::Answer(c.filout), c.xout), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SectionGridName,
    ::testing::Values(NameCase{"Positive", "sect", 1250.0f, "sect_1250.grd"},
                      NameCase{"NegativeTruncatesTowardZero", "sect", -250.7f, "sect_-250.grd"},
                      NameCase{"MinusHalfIsZero", "sect", -0.5f, "sect_0.grd"},
                      NameCase{"FractionIsZero", "sect", 0.4f, "sect_0.grd"},
                      NameCase{"TwelveAndAHalf", "sect", 12.5f, "sect_12.grd"},
                      NameCase{"TrailingBlanksDropped", "out/sect   ", 480.0f, "out/sect_480.grd"},
                      NameCase{"LargeEasting", "e", 512345.9f, "e_512345.grd"}),
    [](const auto& p) { return std::string(p.param.name); });

// A 13-character name fills bytes 0..12, the NUL sits at index 13, and every byte from 14 to 79 is
// a blank.
TEST(SectionNameBuffer, NameNulAndBlanksToEightyBytes) {
  const std::string buf = name_buffer("sect_1250.grd");
  ASSERT_EQ(buf.size(), 80u);
  EXPECT_EQ(buf.substr(0, 13), "sect_1250.grd");
  EXPECT_EQ(buf[13], '\0');
  EXPECT_EQ(buf.find_first_not_of(' ', 14), std::string::npos);
}

TEST(SectionNameBuffer, LongNameKeepsItsEndAndTheNul) {
  // An 80-character output name gives a grid name of 89 characters; the
  // buffer grows so the writer and MINC still see the whole name.
  const std::string filout(80, 'a');
  // 80 characters plus "_1250.grd" (9) make 89.
  const std::string name = section_grid_name(suite::Answer(filout), 1250.0f);
  ASSERT_EQ(name.size(), 89u);
  const std::string buf = name_buffer(name);
  // The buffer is one byte longer than the name, so the NUL still fits at the end.
  ASSERT_EQ(buf.size(), 90u);
  EXPECT_EQ(buf.back(), '\0');
  // Both the grid writer and MINC, given the buffer and its length, must read back the same
  // 89-character name.
  EXPECT_EQ(
      gridout::geoout_name(gridout::kKelvaneGrid, buf.data(), static_cast<int32_t>(buf.size())),
      name);
  std::string data;
  ASSERT_TRUE(minc::data_name(buf.data(), static_cast<int32_t>(buf.size()), false, data));
  EXPECT_EQ(data, name);
}

// Only XO, YO, NCOL and NROW of expect are compared; the spacings are checked against c and r.
struct GeometryCase {
  const char* name;
  SectionOrder order;
  float c, r;
  SectionGrid expect;
};

class SectionGeometry : public ::testing::TestWithParam<GeometryCase> {};

// The cases expect the origin floored and the far end ceiled to multiples of the spacing, with
// count = span / spacing + 1. For XCoarse with spacing 30, y 2080..2200 becomes 2070..2220, giving
// 6 columns. z 420..500 becomes 420..510, giving 4 rows.
TEST_P(SectionGeometry, SpansTheMeshRange) {
  const GeometryCase& gc = GetParam();
  const suite::Mesh m = section_test::example_mesh();
  const SectionGrid g = section_geometry(gc.order, m, gc.c, gc.r);
  EXPECT_EQ(g.XO, gc.expect.XO);
  EXPECT_EQ(g.YO, gc.expect.YO);
  EXPECT_EQ(g.DELC, gc.c);
  EXPECT_EQ(g.DELR, gc.r);
  EXPECT_EQ(g.NCOL, gc.expect.NCOL);
  EXPECT_EQ(g.NROW, gc.expect.NROW);
}

// Example mesh range: x 1100..1300, y 2080..2200, z 420..500 (top ZOR 500).
INSTANTIATE_TEST_SUITE_P(
    Orders, SectionGeometry,
    ::testing::Values(GeometryCase{"XMinc", SectionOrder::kX, 20, 20, {2080, 420, 0, 0, 7, 5}},
                      GeometryCase{"YMinc", SectionOrder::kY, 20, 20, {1100, 420, 0, 0, 11, 5}},
                      GeometryCase{"ZMinc", SectionOrder::kZ, 20, 20, {1100, 2080, 0, 0, 11, 7}},
                      GeometryCase{"XCoarse", SectionOrder::kX, 30, 30, {2070, 420, 0, 0, 6, 4}},
                      GeometryCase{"XNearest", SectionOrder::kX, 40, 20, {2080, 420, 0, 0, 4, 5}},
                      GeometryCase{"YNearest", SectionOrder::kY, 50, 20, {1100, 420, 0, 0, 5, 5}},
                      GeometryCase{"ZNearest", SectionOrder::kZ, 50, 40, {1100, 2080, 0, 0, 5, 4}}),
    [](const auto& p) { return std::string(p.param.name); });

// Upper and lower case give the same order, and only the first character counts, so "tx" is a
// traverse. Any other letter, and the empty answer, falls back to a z section.
TEST(SectionOrderOf, FirstCharacterDecides) {
  EXPECT_EQ(section_order(suite::Answer("x")), SectionOrder::kX);
  EXPECT_EQ(section_order(suite::Answer("Xylo")), SectionOrder::kX);
  EXPECT_EQ(section_order(suite::Answer("Y")), SectionOrder::kY);
  EXPECT_EQ(section_order(suite::Answer("tx")), SectionOrder::kTraverse);
  EXPECT_EQ(section_order(suite::Answer("T")), SectionOrder::kTraverse);
  EXPECT_EQ(section_order(suite::Answer("z")), SectionOrder::kZ);
  EXPECT_EQ(section_order(suite::Answer("q")), SectionOrder::kZ);
  EXPECT_EQ(section_order(suite::Answer("")), SectionOrder::kZ);
}

}  // namespace
}  // namespace kelvane
