// Section planning shared by kelvane and torrin: the position walk with its
// stall check, cell searches, and the grid rounded to the cell size.
#include "common/section_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<float> walk(float start, float end, float inc) {
  std::vector<float> got;
  for (const float x : suite::SectionPositions(start, end, inc)) got.push_back(x);
  return got;
}

struct PositionCase {
  const char* name;
  float start, end, inc;
  std::vector<float> expect;
};

class SectionWalk : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SectionWalk, FromStartToEndPlusATenthOfTheIncrement) {
  const PositionCase& c = GetParam();
  const suite::SectionPositions positions(c.start, c.end, c.inc);
  EXPECT_EQ(positions.stall(), std::nullopt);
  EXPECT_EQ(walk(c.start, c.end, c.inc), c.expect);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, SectionWalk,
    ::testing::Values(
        PositionCase{"End1000", 0, 1000, 250, {0, 250, 500, 750, 1000}},
        PositionCase{"End1020", 0, 1020, 250, {0, 250, 500, 750, 1000}},
        PositionCase{"EndWithinATenth", 0, 1024, 250, {0, 250, 500, 750, 1000}},
        PositionCase{"EndJustBeyondATenth", 0, 1226, 250, {0, 250, 500, 750, 1000, 1250}},
        PositionCase{"HalfSteps", 12, 12.5f, 0.5f, {12, 12.5f}},
        PositionCase{"SinglePosition", 480, 480, 20, {480}},
        PositionCase{"StartBeyondEnd", 500, 100, 100, {}},
        // 0.01 still advances at 100 (spacing 7.6e-6).
        PositionCase{"HundredthsAt100",
                     100,
                     100.05f,
                     0.01f,
                     {100, 100.01f, 100.020004f, 100.030006f, 100.040009f, 100.050011f}}),
    [](const auto& p) { return std::string(p.param.name); });

struct StallCase {
  const char* name;
  float start, end, inc, stall;
};

class SectionWalkStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(SectionWalkStall, FoundWhereThePositionStopsChanging) {
  const StallCase& c = GetParam();
  EXPECT_EQ(suite::SectionPositions(c.start, c.end, c.inc).stall(), c.stall);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, SectionWalkStall,
    ::testing::Values(StallCase{"HundredthAtEasting500000", 500000, 500001, 0.01f, 500000},
                      StallCase{"UnitBeyond2To24", 16777216, 16777230, 1, 16777216},
                      // Advances by single ulps up to 2^24, then stops there.
                      StallCase{"UnitReaching2To24", 16777200, 16777230, 1, 16777216},
                      StallCase{"NegativeIncrement", 0, 1000, -250, 0},
                      StallCase{"ZeroIncrement", 5, 5, 0, 5}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SectionIncrement, UsesTheMagnitude) {
  EXPECT_EQ(suite::section_increment(-250.0f), 250.0f);
  EXPECT_EQ(suite::section_increment(0.5f), 0.5f);
}

// Boundaries 0 10 20 30 (three cells) and layers 0 -5 -15 -30 downward.
TEST(LocateCell, LowerIndexOnABoundaryAndZeroBeyondTheLast) {
  const std::vector<float> b{0, 10, 20, 30};
  EXPECT_EQ(suite::locate_cell(b, -5, 1), 1);  // below the first boundary: the first cell
  EXPECT_EQ(suite::locate_cell(b, 10, 1), 1);
  EXPECT_EQ(suite::locate_cell(b, 10.5f, 1), 2);
  EXPECT_EQ(suite::locate_cell(b, 5, 2), 2);  // the search starts at s
  EXPECT_EQ(suite::locate_cell(b, 5, 0), 1);  // s below 1 starts at 1
  EXPECT_EQ(suite::locate_cell(b, 30, 1), 3);
  EXPECT_EQ(suite::locate_cell(b, 30.5f, 1), 0);
}

TEST(LocateLayer, UpperLayerOnABoundaryAndZeroBelowTheBottom) {
  const std::vector<float> z{0, -5, -15, -30};
  EXPECT_EQ(suite::locate_layer(z, 10), 1);
  EXPECT_EQ(suite::locate_layer(z, -5), 1);
  EXPECT_EQ(suite::locate_layer(z, -5.5f), 2);
  EXPECT_EQ(suite::locate_layer(z, -30), 3);
  EXPECT_EQ(suite::locate_layer(z, -31), 0);
}

struct RoundCase {
  float a, s, floor, ceil;
};

TEST(GridRounding, FloorAndCeilToTheCellSize) {
  const RoundCase cases[] = {
      {2080, 20, 2080, 2080}, {2085, 20, 2080, 2100}, {-250, 100, -300, -200},
      {250, 100, 200, 300},   {420, 25, 400, 425},    {0, 7, 0, 0},
      {-0.5f, 1, -1, 0},      {0.5f, 1, 0, 1},        {-30, 4, -32, -28},
      {-28, 4, -28, -28},     {100, 3, 99, 102},      {1070, 4, 1068, 1072},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(suite::grid_floor(c.a, c.s), c.floor) << c.a << " by " << c.s;
    EXPECT_EQ(suite::grid_ceil(c.a, c.s), c.ceil) << c.a << " by " << c.s;
  }
}

struct CountCase {
  const char* name;
  float origin, end, s;
  int32_t kelvane,
      torrin;  // the count with each program's value for a quotient that is not a number
};

class GridCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(GridCount, CoversTheEndAndSaturates) {
  const CountCase& c = GetParam();
  EXPECT_EQ(suite::grid_count(c.origin, c.end, c.s, suite::kKelvaneCountOfNan), c.kelvane);
  EXPECT_EQ(suite::grid_count(c.origin, c.end, c.s, suite::kTorrinCountOfNan), c.torrin);
}

constexpr int32_t kMax = 2147483647;
constexpr int32_t kMin = -2147483647 - 1;
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Counts, GridCount,
    ::testing::Values(
        CountCase{"Divides", 2080, 2200, 20, 7, 7}, CountCase{"Thousand", 0, 1000, 25, 41, 41},
        CountCase{"OneNode", 0, 0, 10, 1, 1},
        // A cell size that does not divide the span adds the node beyond the end.
        CountCase{"NodeBeyondTheEnd", 0, 95, 10, 11, 11}, CountCase{"NineByThree", 0, 9, 3, 4, 4},
        CountCase{"TenByThree", 0, 10, 3, 5, 5}, CountCase{"Negative", -32, 0, 4, 9, 9},
        // Far too small a cell saturates instead of overflowing.
        CountCase{"TooManyNodes", 0, 1.0e30f, 1, kMax, kMax},
        CountCase{"ZeroCellSize", 0, 10, 0, kMax, kMax},
        // Far below the lowest count: saturates, and no node is added.
        CountCase{"FarBelow", 1.0e30f, 0, 1, kMin, kMin},
        // Not a number: 0/0, and boundaries that overflowed to infinity.
        CountCase{"ZeroOverZero", 0, 0, 0, kMin, 0},
        CountCase{"InfiniteSpan", kInf, kInf, 1, kMin, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GridAxis, RangeRoundedOutwardAndCounted) {
  const suite::GridAxis a = suite::grid_axis(1070, 1105, 4, suite::kTorrinCountOfNan);
  EXPECT_EQ(a.first, 1068);
  EXPECT_EQ(a.last, 1108);
  EXPECT_EQ(a.count, 11);
}

}  // namespace
