/*
 * Tests GEOOUT in both builds, its name rule geoout_name, and write_grid. Each writing test enters
 * a TempDir, writes a grid and reads the whole file back. It then checks header words at the
 * offsets of grid_header.h and decodes the stored rows. write_memory drives GEOOUT from an
 * in-memory grid with a fixed origin (100, 200.5) and fixed spacings (2.5, 0.75), so the tests
 * differ only in values, sizes, IGLOG and NOHEAD.
 */
#include "gridout/geoout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "gridout/grid_header.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace gridout {
namespace {

using suite::kNull;
using suite::WordFile;
using suite_test::read_bytes;
using suite_test::word_at;

// The caller's null marker is kept apart from suite::kNull, so a test can tell a converted null
// from a file null passed through.
constexpr float kDval = -99999.0f;

// What one write_memory call gives back: GEOOUT's result, the limits it reported and the whole
// file as written.
struct Written {
  bool ok = false;
  float datmin = 0.0f, datmax = 0.0f;
  std::vector<unsigned char> bytes;
};

// Writes nr rows of nc values from g with a caller row buffer, then reads the file under the name
// geoout_name gives for this build, since the torrin build may replace the name.
template <const GridVariant& V>
Written write_memory(const std::vector<float>& g, int32_t nc, int32_t nr, int32_t iglog,
                     int32_t nohead, float dval = kDval, const std::string& name = "out.grd") {
  Written w;
  std::vector<float> z(static_cast<size_t>(nc));
  const auto len = static_cast<int32_t>(name.size());
  w.ok = GEOOUT<V>(nullptr, name.data(), len, z.data(), nc, nr, g.data(), 100.0f, 200.5f, 2.5f,
                   0.75f, iglog, nohead, dval, w.datmin, w.datmax);
  w.bytes = read_bytes(geoout_name(V, name.data(), len));
  return w;
}

// Decodes the nc floats at stored row position pos after start; pos counts rows as stored, so with
// reversed order pos 0 holds the grid's last row.
std::vector<float> row_values(const std::vector<unsigned char>& b, size_t start, int32_t nc,
                              int32_t pos) {
  std::vector<float> out;
  for (int32_t i = 0; i < nc; ++i)
    out.push_back(word_at<float>(b, start + 4u * static_cast<size_t>(pos * nc + i)));
  return out;
}

TEST(Geoout, HeaderBytesOfA3x2Grid) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {1, 2, 3, 4, 5, 6};
  const Written w = write_memory<kKelvaneGrid>(g, 3, 2, 1, 1);
  ASSERT_TRUE(w.ok);
  // The 512 header bytes plus 3 x 2 floats of 4 bytes each: 512 + 24 = 536.
  ASSERT_EQ(w.bytes.size(), 536u);
  const auto& b = w.bytes;
  EXPECT_EQ(word_at<int32_t>(b, kOffValueSize), 4);
  EXPECT_EQ(word_at<int32_t>(b, kOffTwo), 2);
  EXPECT_EQ(word_at<int32_t>(b, kOffNc), 3);
  EXPECT_EQ(word_at<int32_t>(b, kOffNr), 2);
  // NOHEAD = 1 keeps the rows in order, so the code is 1 and stored row 0 is grid row 1.
  EXPECT_EQ(word_at<int32_t>(b, kOffRowOrder), 1);
  EXPECT_EQ(word_at<double>(b, kOffDelx), 2.5);
  EXPECT_EQ(word_at<double>(b, kOffDely), static_cast<double>(0.75f));
  EXPECT_EQ(word_at<double>(b, kOffXo), 100.0);
  EXPECT_EQ(word_at<double>(b, kOffYo), static_cast<double>(200.5f));
  EXPECT_EQ(word_at<double>(b, kOffZero1), 0.0);
  EXPECT_EQ(word_at<double>(b, kOffZero2), 0.0);
  EXPECT_EQ(word_at<double>(b, kOffOne), 1.0);
  // Text1 and Text2 lie side by side, from 76 up to 140, all blanks.
  for (size_t i = kOffText1; i < kOffInts; ++i) ASSERT_EQ(b[i], ' ') << i;
  for (size_t i = kOffInts; i < kOffMin; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(word_at<float>(b, kOffMin), 1.0f);
  EXPECT_EQ(word_at<float>(b, kOffMax), 6.0f);
  EXPECT_EQ(word_at<uint32_t>(b, kOffNull1), 0xF49DC5AEu);
  EXPECT_EQ(word_at<uint32_t>(b, kOffNull2), 0xF49DC5AEu);
  EXPECT_EQ(word_at<double>(b, kOffNullD), static_cast<double>(-1.0e32f));
  EXPECT_EQ(word_at<int32_t>(b, kOffLast), 0);
  for (size_t i = kOffText3; i < kGridHeaderBytes; ++i) ASSERT_EQ(b[i], ' ') << i;
  EXPECT_EQ(row_values(b, kGridHeaderBytes, 3, 0), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(row_values(b, kGridHeaderBytes, 3, 1), (std::vector<float>{4, 5, 6}));
  EXPECT_EQ(w.datmin, 1.0f);
  EXPECT_EQ(w.datmax, 6.0f);
}

// In the kelvane build any NOHEAD but 1 stores the rows reversed under code -2, while the header
// keeps YO as given; the grid's second row {4, 5, 6} is stored first.
TEST(Geoout, RowOrderFollowsNohead) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {1, 2, 3, 4, 5, 6};
  // Zero, a positive and a negative value other than 1.
  for (int32_t nohead : {0, 2, -1}) {
    const Written w = write_memory<kKelvaneGrid>(g, 3, 2, 1, nohead);
    ASSERT_EQ(w.bytes.size(), 536u);
    EXPECT_EQ(word_at<int32_t>(w.bytes, kOffRowOrder), -2);
    EXPECT_EQ(word_at<double>(w.bytes, kOffYo), static_cast<double>(200.5f));  // still YO
    EXPECT_EQ(row_values(w.bytes, kGridHeaderBytes, 3, 0), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(row_values(w.bytes, kGridHeaderBytes, 3, 1), (std::vector<float>{1, 2, 3}));
  }
}

// One 2 x 2 grid written with NOHEAD = 1 (rows in order), the values expected in the file in grid
// order, and the limits GEOOUT should both report and write in the header.
struct ValueCase {
  const char* name;
  std::vector<float> grid;  // 2 x 2
  int32_t iglog;
  std::vector<float> written;
  float datmin, datmax;
};

class GeooutValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(GeooutValues, NullsLogarithmsAndLimits) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const ValueCase& c = GetParam();
  const Written w = write_memory<kKelvaneGrid>(c.grid, 2, 2, c.iglog, 1);
  ASSERT_TRUE(w.ok);
  // Joins both stored rows so one comparison covers the four values in grid order.
  std::vector<float> got = row_values(w.bytes, kGridHeaderBytes, 2, 0);
  const std::vector<float> r2 = row_values(w.bytes, kGridHeaderBytes, 2, 1);
  got.insert(got.end(), r2.begin(), r2.end());
  EXPECT_EQ(got, c.written);
  EXPECT_EQ(word_at<float>(w.bytes, kOffMin), c.datmin);
  EXPECT_EQ(word_at<float>(w.bytes, kOffMax), c.datmax);
  EXPECT_EQ(w.datmin, c.datmin);
  EXPECT_EQ(w.datmax, c.datmax);
}

// The same float as the writer's constant, so the expected std::pow results match the written ones
// bit for bit.
const float kE = 2.7182817f;

// With DVAL -99999, a kNull in the grid counts as data and becomes the minimum. When every node is
// null, nothing widens the limits, so they stay at their starts, 1e7 and -1e7. Values all above
// 1e7 still report a minimum of 1e7. IGLOG = 2 stores e to the power of each non-null value, so 0
// becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeooutValues,
    ::testing::Values(
        ValueCase{"plain", {3, -1, 7, 2}, 1, {3, -1, 7, 2}, -1, 7},
        ValueCase{"largest_first", {9, 1, 2, 3}, 1, {9, 1, 2, 3}, 1, 9},
        ValueCase{
            "caller_null_becomes_file_null", {kDval, 5, kDval, 6}, 1, {kNull, 5, kNull, 6}, 5, 6},
        ValueCase{
            "file_null_with_other_dval_counts", {kNull, 5, 4, 6}, 1, {kNull, 5, 4, 6}, kNull, 6},
        ValueCase{"all_null",
                  {kDval, kDval, kDval, kDval},
                  1,
                  {kNull, kNull, kNull, kNull},
                  1.0e7f,
                  -1.0e7f},
        ValueCase{
            "all_above_1e7", {2e7f, 3e7f, 4e7f, 5e7f}, 1, {2e7f, 3e7f, 4e7f, 5e7f}, 1.0e7f, 5e7f},
        ValueCase{"all_below_minus_1e7",
                  {-2e7f, -3e7f, -4e7f, -5e7f},
                  1,
                  {-2e7f, -3e7f, -4e7f, -5e7f},
                  -5e7f,
                  -1.0e7f},
        ValueCase{"log_zero_is_one",
                  {0, 1, kDval, 2},
                  2,
                  {1, kE, kNull, std::pow(kE, 2.0f)},
                  1,
                  std::pow(kE, 2.0f)},
        ValueCase{"log_negative",
                  {-1, kDval, kDval, kDval},
                  2,
                  {std::pow(kE, -1.0f), kNull, kNull, kNull},
                  std::pow(kE, -1.0f),
                  std::pow(kE, -1.0f)}),
    [](const auto& p) { return std::string(p.param.name); });

// A 4 x 3 grid from a row file and the same grid from memory must give identical files. With
// NOHEAD = 0 both store reversed rows, and the kDval at index 3 is left out of the limits 1 and
// 12.
TEST(Geoout, GridFromARowFileMatchesTheGridFromMemory) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {1, 2, 3, kDval, 5, 6, 7, 8, 9, 10, 11, 12};
  suite_test::write_floats("rows.tmp", g);
  WordFile rows;
  ASSERT_TRUE(rows.open("rows.tmp", WordFile::Mode::Read));
  rows.seek(20);  // the writer positions the file at its start itself
  float mn = 0, mx = 0;
  std::vector<float> z(4);
  ASSERT_TRUE(GEOOUT<kKelvaneGrid>(&rows, "file.grd", 8, z.data(), 4, 3, nullptr, 1, 2, 3, 4, 1, 0,
                                   kDval, mn, mx));
  const std::vector<float> copy = g;
  ASSERT_TRUE(GEOOUT<kKelvaneGrid>(nullptr, "mem.grd", 7, z.data(), 4, 3, copy.data(), 1, 2, 3, 4,
                                   1, 0, kDval, mn, mx));
  EXPECT_EQ(read_bytes("file.grd"), read_bytes("mem.grd"));
  EXPECT_EQ(mn, 1.0f);
  EXPECT_EQ(mx, 12.0f);
}

// Three floats cannot fill 2 rows of 2, so the second row read comes up short and GEOOUT returns
// false; z is null, so GEOOUT uses its own row buffer.
TEST(Geoout, ShortRowFileIsReportedAsAFailure) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  suite_test::write_floats("rows.tmp", {1, 2, 3});
  WordFile rows;
  ASSERT_TRUE(rows.open("rows.tmp", WordFile::Mode::Read));
  float mn = 0, mx = 0;
  EXPECT_FALSE(GEOOUT<kKelvaneGrid>(&rows, "f.grd", 5, nullptr, 2, 2, nullptr, 0, 0, 1, 1, 1, 1,
                                    kDval, mn, mx));
}

// The name's directory does not exist, so the file cannot be created and GEOOUT returns false.
TEST(Geoout, UnwritableNameIsReportedAsAFailure) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  float mn = 0, mx = 0;
  const float g[1] = {1};
  EXPECT_FALSE(GEOOUT<kKelvaneGrid>(nullptr, "no/such/dir.grd", 15, nullptr, 1, 1, g, 0, 0, 1, 1, 1,
                                    1, kDval, mn, mx));
}

// A name buffer and the file name each build makes of it.
struct NameCase {
  const char* name;
  std::string buf;
  std::string kelvane;
  std::string torrin;
};

class GeooutNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(GeooutNames, NameRule) {
  const NameCase& c = GetParam();
  EXPECT_EQ(geoout_name(kKelvaneGrid, c.buf.data(), static_cast<int32_t>(c.buf.size())), c.kelvane);
  EXPECT_EQ(geoout_name(kTorrinGrid, c.buf.data(), static_cast<int32_t>(c.buf.size())), c.torrin);
}

// The torrin build keeps a name only when the buffer holds a NUL, else it takes outfile.grd; a
// leading NUL gives the default in both builds. In the kelvane build "a" followed by blanks falls
// back to the default, while "ab" and "abc.grd" are kept.
INSTANTIATE_TEST_SUITE_P(
    Names, GeooutNames,
    ::testing::Values(
        NameCase{"nul_terminated", std::string("abc\0xyz  ", 9), "abc", "abc"},
        NameCase{"blank_padded", "abc.grd     ", "abc.grd", "outfile.grd"},
        NameCase{"all_blank", std::string(80, ' '), "outfile.grd", "outfile.grd"},
        NameCase{"one_character", "a     ", "outfile.grd", "outfile.grd"},
        NameCase{"one_character_with_nul", std::string("a\0  ", 4), "a", "a"},
        NameCase{"nul_first_blank_rest", std::string("\0   ", 4), "outfile.grd", "outfile.grd"},
        NameCase{"nul_first_text_after", std::string("\0abc", 4), "outfile.grd", "outfile.grd"},
        NameCase{"two_characters", "ab", "ab", "outfile.grd"}),
    [](const auto& p) { return std::string(p.param.name); });

// 600 characters exceed the 511 limit, which leaves the 512-byte name buffer room for its NUL.
TEST(Geoout, LongNamesAreCutTo511Characters) {
  const std::string buf(600, 'n');
  EXPECT_EQ(geoout_name(kKelvaneGrid, buf.data(), 600).size(), 511u);
}

// The torrin build writes delx at both spacing fields, so 2.5 replaces the 0.75 passed. The name
// is passed with its NUL because that build needs one.
TEST(GeooutTorrin, NoheadZeroWritesHeaderWithReversedRowsAndOneSpacing) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {1, 2, 3, 4, 5, 6};
  const Written w = write_memory<kTorrinGrid>(g, 3, 2, 1, 0, kDval, std::string("t.grd\0", 6));
  ASSERT_TRUE(w.ok);
  ASSERT_EQ(w.bytes.size(), 536u);
  EXPECT_EQ(word_at<int32_t>(w.bytes, kOffRowOrder), -2);
  EXPECT_EQ(word_at<double>(w.bytes, kOffDelx), 2.5);
  EXPECT_EQ(word_at<double>(w.bytes, kOffDely), 2.5);
  EXPECT_EQ(word_at<float>(w.bytes, kOffMin), 1.0f);
  EXPECT_EQ(word_at<float>(w.bytes, kOffMax), 6.0f);
  EXPECT_EQ(row_values(w.bytes, kGridHeaderBytes, 3, 0), (std::vector<float>{4, 5, 6}));
}

// In the torrin build any NOHEAD but 0 drops the header: 3 x 2 floats give 24 bytes, and the rows
// are still reversed.
TEST(GeooutTorrin, OtherNoheadWritesRowsOnlyReversed) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {1, 2, 3, 4, 5, 6};
  for (int32_t nohead : {1, 5}) {
    std::vector<float> z(3);
    float mn = 0, mx = 0;
    const char name[] = "t.grd";  // the NUL of the literal ends the name
    ASSERT_TRUE(GEOOUT<kTorrinGrid>(nullptr, name, 6, z.data(), 3, 2, g.data(), 0, 0, 1, 1, 1,
                                    nohead, kDval, mn, mx));
    const auto b = read_bytes("t.grd");
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(row_values(b, 0, 3, 0), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(row_values(b, 0, 3, 1), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(mn, 1.0f);
    EXPECT_EQ(mx, 6.0f);
  }
}

// write_grid passes NOHEAD = 1 and DVAL = kNull, so the rows stay in order. The kNull at node 0 is
// stored unchanged and left out of the limits. That gives 512 + 16 = 528 bytes, a minimum of 2 and
// a maximum of 4.
TEST(WriteGrid, InMemoryGridWithTheNullOfTheFile) {
  suite_test::TempDir box{"gridout", suite_test::kEnter};
  const std::vector<float> g = {kNull, 2, 3, 4};
  float mn = 0, mx = 0;
  ASSERT_TRUE(write_grid("nn.grd", g.data(), 2, 2, 0, 0, 1, 1, mn, mx));
  const auto b = read_bytes("nn.grd");
  ASSERT_EQ(b.size(), 528u);
  EXPECT_EQ(word_at<int32_t>(b, kOffRowOrder), 1);
  // Node 0 is stored as the same word the header holds in its null fields.
  EXPECT_EQ(word_at<uint32_t>(b, kGridHeaderBytes), 0xF49DC5AEu);
  EXPECT_EQ(mn, 2.0f);
  EXPECT_EQ(mx, 4.0f);
}

}  // namespace
}  // namespace gridout
