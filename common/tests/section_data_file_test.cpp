// The raw section data file: three little-endian words per point, and its
// failures named with the caller's unit.
#include "common/section_data_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/stop.h"
#include "tests/support/console_capture.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::read_file;

// Two points of three floats each must come out as exactly 24 bytes, with no header or trailer.
TEST(SectionDataFile, ThreeLittleEndianWordsPerPointAndNothingElse) {
  suite_test::TempDir dir("section_data_file", suite_test::kEnter);
  suite::SectionDataFile f("grddat.dat", 11);
  f.put(1.5f, -2.0f, 1.0e-32f);
  f.put(0.0f, 4096.25f, -1.0e32f);
  EXPECT_EQ(f.count(), 2);
  f.close();
  const std::string b = read_file("grddat.dat");
  ASSERT_EQ(b.size(), 24u);
  // 1.5f is 0x3FC00000: its lowest byte comes first.
  EXPECT_EQ(b.substr(0, 4), std::string("\x00\x00\xC0\x3F", 4));
  const float want[6] = {1.5f, -2.0f, 1.0e-32f, 0.0f, 4096.25f, -1.0e32f};
  EXPECT_EQ(std::memcmp(b.data(), want, sizeof want), 0);
}

// Opening over an older 100-byte file and closing with no points leaves an empty file, not the old
// bytes.
TEST(SectionDataFile, ReplacesAnEarlierFile) {
  suite_test::TempDir dir("section_data_file", suite_test::kEnter);
  suite_test::write_file("grddat.dat", std::string(100, 'x'));
  suite::SectionDataFile f("grddat.dat", 10);
  f.close();
  EXPECT_EQ(read_file("grddat.dat"), "");
}

TEST(SectionDataFile, LargerThanItsBufferStaysInOrder) {
  suite_test::TempDir dir("section_data_file", suite_test::kEnter);
  suite::SectionDataFile f("grddat.dat", 10);
  // 20000 points times 12 bytes per point is 240000 bytes.
  constexpr int32_t kPoints = 20000;  // 240000 bytes: several buffer loads
  for (int32_t i = 0; i < kPoints; ++i) f.put(static_cast<float>(i), 0.0f, 0.0f);
  f.close();
  const std::string b = read_file("grddat.dat");
  ASSERT_EQ(b.size(), 12u * kPoints);
  float last = 0.0f;
  // The last point starts at byte 12 × 19999 = 239988, and its first word is x = 19999.
  std::memcpy(&last, b.data() + 12u * (kPoints - 1), 4);
  EXPECT_EQ(last, static_cast<float>(kPoints - 1));
}

// put_first decides whether a point is put before close. The /dev/full case needs it because its
// expected condition is a write failure, not a create failure.
struct FailureCase {
  const char* name;
  const char* path;
  bool put_first;
  const char* condition;
};

class SectionDataFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SectionDataFileFailure, NamesTheFileAndTheUnit) {
  const FailureCase& c = GetParam();
  suite_test::TempDir dir("section_data_file", suite_test::kEnter);
  // This directory is what makes the "Directory" case fail to create. The other cases' paths do
  // not touch it.
  std::filesystem::create_directory("grddat.dat");
  try {
    suite::SectionDataFile f(c.path, 11);
    if (c.put_first) f.put(1.0f, 2.0f, 3.0f);
    f.close();
    // Reached only when none of the constructor, put or close threw.
    FAIL() << "no run-time failure";
  } catch (const suite::RunFailure& e) {
    // The message has the form "run-time error: <condition>, unit 11, file <path>". The unit is
    // the number given to the constructor.
    EXPECT_STREQ(
        e.what(),
        (std::string("run-time error: ") + c.condition + ", unit 11, file " + c.path).c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SectionDataFileFailure,
    ::testing::Values(FailureCase{"Directory", "grddat.dat", false, suite::kCannotCreate},
                      FailureCase{"MissingFolder", "no_such_dir/grddat.dat", false,
                                  suite::kCannotCreate},
                      FailureCase{"DeviceFull", "/dev/full", true, suite::kWriteFailed}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
