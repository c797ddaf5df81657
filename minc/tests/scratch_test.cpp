/*
 * Exercises the scratch-file layer by reading back the bytes it leaves. WordFile, a buffered file
 * with positioning, is checked against an in-memory byte model under random seeks, reads and
 * writes, and its failure flag is checked to stay set once raised. The fixed name buffers are
 * checked for their NUL and blank padding. The record helpers are checked at exact byte offsets:
 * ROWDA and ROWMSK after prefill_mask, WRBLK after prefill_subgrids, and WRBLK2 after
 * create_named.
 */
#include "minc/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace minc {
namespace {

using suite_test::read_bytes;
using suite_test::word_at;

// The buffered, positioned file must leave exactly the bytes a plain
// seek-and-write model would: mixed seeks backwards and forwards, holes,
// reads of pending data, transfers larger than the buffer.
TEST(WordFile, MatchesAPlainByteModelUnderRandomAccess) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  WordFile f;
  ASSERT_TRUE(f.create("model.bin"));
  std::vector<unsigned char> model;
  std::mt19937 rng(12345);
  std::vector<unsigned char> chunk;
  for (int step = 0; step < 3000; ++step) {
    // Positions go up to 300000. One step in eight moves 70000 to 139999 bytes; the rest move 1 to
    // 600.
    const int64_t pos = static_cast<int64_t>(rng() % 300000u);
    const size_t n = (rng() % 8u == 0) ? 70000u + rng() % 70000u : 1u + rng() % 600u;
    f.seek(pos);
    if (rng() % 3u == 0) {
      std::vector<unsigned char> got(n, 0xEE);
      const size_t r = f.read(got.data(), n);
      // A read returns the bytes up to the model's end, and 0 at or past the end. Holes inside the
      // file read back as zeros.
      const size_t expect = pos >= static_cast<int64_t>(model.size())
                                ? 0
                                : std::min(n, model.size() - static_cast<size_t>(pos));
      ASSERT_EQ(r, expect) << "step " << step;
      if (r > 0) {
        ASSERT_EQ(0, std::memcmp(got.data(), model.data() + pos, r)) << "step " << step;
      }
      // tell advances by exactly the count read.
      ASSERT_EQ(f.tell(), pos + static_cast<int64_t>(r));
    } else {
      chunk.resize(n);
      for (auto& c : chunk) c = static_cast<unsigned char>(rng());
      ASSERT_TRUE(f.write(chunk.data(), n));
      // A write past the end grows the model with zeros, standing for the hole the file leaves.
      if (model.size() < pos + n) model.resize(static_cast<size_t>(pos) + n, 0);
      std::memcpy(model.data() + pos, chunk.data(), n);
    }
  }
  EXPECT_EQ(f.size(), static_cast<int64_t>(model.size()));
  ASSERT_TRUE(f.close());
  EXPECT_FALSE(f.failed());
  EXPECT_EQ(read_bytes("model.bin"), model);
}

TEST(WordFile, FailuresAreRemembered) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  WordFile f;
  EXPECT_FALSE(f.open("missing.bin", WordFile::Mode::Read));
  EXPECT_TRUE(f.failed());

  suite_test::write_floats("ro.bin", {1.0f, 2.0f});
  WordFile ro;
  ASSERT_TRUE(ro.open("ro.bin", WordFile::Mode::Read));
  float v[2] = {};
  EXPECT_EQ(ro.read_words(v, 2), 2u);
  EXPECT_EQ(v[1], 2.0f);
  // Reading at the end returns 0 without setting failed. Writing on a read-only file does set it,
  // and the flag stays set.
  EXPECT_EQ(ro.read_words(v, 1), 0u);  // end of file is not a failure
  EXPECT_FALSE(ro.failed());
  EXPECT_FALSE(ro.write_word(3.0f));  // opened for reading only
  EXPECT_TRUE(ro.failed());

  // A device that accepts no data: the buffered write fails at the flush.
  WordFile full;
  // Skipped where the device cannot be opened. The write is only buffered and succeeds, so the
  // failure shows at close.
  if (full.open("/dev/full", WordFile::Mode::ReadWrite)) {
    (void)full.write_word(1);
    EXPECT_FALSE(full.close());
    EXPECT_TRUE(full.failed());
  }
}

TEST(NameBuffers, NameNulAndBlanks) {
  NameBuf b;
  // The name is followed by a NUL and then blanks through index 79. name_of stops at the NUL.
  set_name(b, "~mincgr.tmp");
  EXPECT_EQ(std::string(b.data(), 11), "~mincgr.tmp");
  EXPECT_EQ(b[11], '\0');
  EXPECT_EQ(b[12], ' ');
  EXPECT_EQ(b[79], ' ');
  EXPECT_EQ(name_of(b), "~mincgr.tmp");
  EXPECT_FALSE(name_blank(b));
  blank_name(b);
  EXPECT_TRUE(name_blank(b));
}

// ROWDA / ROWMSK records: a dummy word, then the row, at IROW * IMLEN * 4.
TEST(MaskRecords, RowdaWritesAndReadsRecordsByOffset) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  WordFile m;
  NameBuf name;
  ASSERT_TRUE(prefill_mask(m, name, 3, 2, -1.5f, 1.0f, 7.25f));
  EXPECT_EQ(name_of(name), "~mincms.tmp");
  // Row records are IMLEN words apart, so row 2 starts at 2 * 30 * 4 = 240.
  const int32_t imlen = 30;  // max(MXCQ + 1, 30)
  int32_t row[3] = {1, 2, 0};
  // The fifth argument selects the direction: 0 writes the row and 1 reads it back.
  ROWDA(m, imlen, 3, row, 0, 2);
  int32_t back[3] = {-1, -1, -1};
  ROWDA(m, imlen, 3, back, 1, 2);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 2);
  int32_t mask[3] = {-1, -1, -1};
  EXPECT_TRUE(ROWMSK(m, imlen, 3, mask, 2));
  EXPECT_EQ(mask[1], 2);
  // Far beyond the end of the file the read comes back empty.
  EXPECT_FALSE(ROWMSK(m, imlen, 3, mask, 50));
  ASSERT_TRUE(m.close());

  const auto b = read_bytes("~mincms.tmp");
  // Pre-fill: 7 header words + MXRQ*MXCQ zeros, then record 2 written at 240.
  ASSERT_EQ(b.size(), static_cast<size_t>(2 * imlen * 4 + 4 * 4));
  EXPECT_EQ(word_at<int32_t>(b, 0), 3);
  EXPECT_EQ(word_at<int32_t>(b, 4), 2);
  EXPECT_EQ(word_at<int32_t>(b, 8), 1);
  EXPECT_EQ(word_at<float>(b, 12), -1.5f);
  EXPECT_EQ(word_at<float>(b, 16), 1.0f);
  EXPECT_EQ(word_at<float>(b, 20), 7.25f);
  EXPECT_EQ(word_at<float>(b, 24), 1.0f);
  for (size_t off = 28; off < 52; off += 4) EXPECT_EQ(word_at<int32_t>(b, off), 0);
  EXPECT_EQ(word_at<int32_t>(b, 240), 0);  // dummy word
  EXPECT_EQ(word_at<int32_t>(b, 244), 1);
  EXPECT_EQ(word_at<int32_t>(b, 248), 2);
  EXPECT_EQ(word_at<int32_t>(b, 252), 0);
}

TEST(MaskRecords, PrefillLengthForALargerMask) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  WordFile m;
  NameBuf name;
  ASSERT_TRUE(prefill_mask(m, name, 40, 5, 0.0f, 1.0f, 0.0f));
  // 7 header words plus 40 * 5 words, 828 bytes.
  EXPECT_EQ(m.size(), (7 + 40 * 5) * 4);
}

TEST(SubgridRecords, PrefillAndWrblkOffsets) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  struct {
    bool flags;
    int64_t bytes;
  } cases[] = {{false, 3 * 6 * 4}, {true, 6 * 6 * 4}};
  for (const auto& c : cases) {
    WordFile s;
    NameBuf name;
    ASSERT_TRUE(prefill_subgrids(s, name, 3, 6, c.flags));
    EXPECT_EQ(s.size(), c.bytes);
    const float vals[6] = {1, 2, 3, 4, 5, 6};
    WRBLK(s, 6, 2, 6, vals);
    const int32_t flags[2] = {7, 8};
    if (c.flags) WRBLK(s, 6, 4, 2, flags);
    ASSERT_TRUE(s.close());
    const auto b = read_bytes("~mincsb.tmp");
    ASSERT_EQ(static_cast<int64_t>(b.size()), c.bytes);
    EXPECT_EQ(word_at<float>(b, 20), 0.0f);
    EXPECT_EQ(word_at<float>(b, 24), 1.0f);  // record 2 at (2 - 1) * 6 * 4
    // Record 2 fills bytes 24 to 47, so its neighbours at 20 and 48 stay zero.
    EXPECT_EQ(word_at<float>(b, 44), 6.0f);
    EXPECT_EQ(word_at<float>(b, 48), 0.0f);
    if (c.flags) {
      // Record 4 starts at (4 - 1) * 6 * 4 = 72, just past the unflagged size.
      EXPECT_EQ(word_at<int32_t>(b, 72), 7);
    }
  }
}

TEST(RandomRecords, Wrblk2WritesLinkCountAndTriples) {
  suite_test::TempDir box{"minc", suite_test::kEnter};
  WordFile r;
  NameBuf name;
  ASSERT_TRUE(create_named(r, name, kRandName));
  const float xyz[6] = {1.5f, 2.5f, 3.5f, -1.0f, -2.0f, -3.0f};
  WRBLK2(r, 8, 3, 0, 1, 6, xyz);
  WRBLK2(r, 8, 1, 3, 2, 6, xyz);
  ASSERT_TRUE(r.close());
  const auto b = read_bytes(kRandName);
  // Records are 8 words, so three records make 96 bytes and record 3 starts at 64.
  ASSERT_EQ(b.size(), 3u * 8u * 4u);
  EXPECT_EQ(word_at<int32_t>(b, 0), 3);
  EXPECT_EQ(word_at<int32_t>(b, 4), 2);
  EXPECT_EQ(word_at<float>(b, 8), 1.5f);
  EXPECT_EQ(word_at<float>(b, 28), -3.0f);
  EXPECT_EQ(word_at<int32_t>(b, 32), 0);  // record 2 never written: a hole of zeros
  EXPECT_EQ(word_at<int32_t>(b, 64), 0);  // record 3: link 0
  EXPECT_EQ(word_at<int32_t>(b, 68), 1);
  EXPECT_EQ(word_at<float>(b, 72), 1.5f);
}

}  // namespace
}  // namespace minc
