// Run-log parameter lines where the two builds part: the earlier build
// (torrin) writes plain fixed-point and integer numbers in columns 17-28
// (asterisks when they do not fit) and its rotation number one column
// further right; kelvane formats through FMTNUM.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "minc/context.h"
#include "minc/engine_variant.h"
#include "minc/minc.h"
#include "minc/runlog.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace minc {
namespace {

// The label padded to column 16, then the 12-column number field, CR LF.
std::string param_line(const std::string& label, const std::string& field) {
  std::string s = label;
  s.resize(16, ' ');
  return s + field + "\r\n";
}

struct LogCase {
  const char* name;
  const EngineVariant* variant;
  const char* label;
  float value;
  int32_t width, decimals;  // decimals < 0: an integer line
  const char* field;        // the 12 columns 17-28
};

class LogLineByBuild : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLineByBuild, NumberField) {
  const LogCase& c = GetParam();
  char line[40] = {};
  const int32_t n = c.decimals < 0
                        ? log_line_int(*c.variant, c.label, static_cast<int32_t>(c.value), line)
                        : log_line_real(*c.variant, c.label, c.value, c.width, c.decimals, line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), param_line(c.label, c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LogLineByBuild,
    ::testing::Values(
        // FMTNUM switches to its exponent form; torrin keeps fixed point.
        LogCase{"KelvaneLargeOriginExponent", &kKelvaneEngine, " x origin ", 12345678.0f, 12, 2,
                "     1.23E+7"},
        LogCase{"TorrinLargeOriginFixed", &kTorrinEngine, " x origin ", 12345678.0f, 12, 2,
                " 12345678.00"},
        // torrin's y origin has 12 columns too: too wide a value fills them
        // with asterisks.
        LogCase{"TorrinYOriginTooWide", &kTorrinEngine, " y origin ", -123456789.0f, 14, 2,
                "************"},
        LogCase{"TorrinYOrigin", &kTorrinEngine, " y origin ", 7374.0f, 14, 2, "     7374.00"},
        LogCase{"TorrinRadius", &kTorrinEngine, " search radius ", 125.0f, 12, 3, "     125.000"},
        LogCase{"TorrinNegativeNull", &kTorrinEngine, " null data ", -99999.0f, 12, 3,
                "  -99999.000"},
        LogCase{"TorrinInteger", &kTorrinEngine, " num columns  ", 164.0f, 12, -1, "         164"},
        LogCase{"TorrinLargeInteger", &kTorrinEngine, " num rows ", 123456789.0f, 12, -1,
                "   123456792"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LogLineByBuild, RotationColumns) {
  char line[40] = {};
  // kelvane: columns 17-28, a blank in 29; torrin: columns 18-29.
  int32_t n = log_line_rotation(kKelvaneEngine, -1.5f, line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), " rotation angle       -1.500 \r\n");
  n = log_line_rotation(kTorrinEngine, -1.5f, line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), " rotation angle        -1.500\r\n");
  n = log_line_rotation(kTorrinEngine, 123456789.0f, line);
  EXPECT_EQ(std::string(line, static_cast<size_t>(n)), " rotation angle  ************\r\n");
}

// A block whose end error is exactly 0.3125: the earlier build's E9.2 field
// rounds the tie away from zero (3.13E-01), like every fixed field.
TEST(TorrinIterationLine, ExactTieRoundsAwayFromZero) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  context_of(kTorrinEngine).persist.ICONV = 0;  // as at the start of a program
  suite_test::write_floats("tie.dat",
                           {3.62f, 10.31f, 1.0e6f, 4.46f, 11.46f, 1.0e6f, 4.0f, 8.86f, 1.0e6f});
  std::vector<char> out(80, ' '), dat(80, ' ');
  std::memcpy(out.data(), "tie.grd", 8);
  std::memcpy(dat.data(), "tie.dat", 8);
  MincArgs a;
  a.outfil = out.data();
  a.outfil_len = 80;
  a.datfil = dat.data();
  a.datfil_len = 80;
  a.delxi = 1.0f;
  a.nci = 11;
  a.nri = 13;
  a.dvali = -99999.0f;
  a.nohead = 0;
  ASSERT_EQ(minc_run(kTorrinEngine, a), 0);
  const std::string log = suite_test::read_file("minc.log");
  EXPECT_NE(log.find("\r\n    1     1   3.37E-01   3.13E-01   20      \r\n"), std::string::npos)
      << log;
}

}  // namespace
}  // namespace minc
