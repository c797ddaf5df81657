/*
 * Handles the scratch files of a call: blank-padded name buffers, word-addressed record reads and
 * writes, and files created full of zero words. Each record sits at its index times its record
 * length in 4-byte words, so any record can be reached by one seek. Created files are reopened
 * read-write for the later record access.
 */
#include "minc/scratch.h"

#include <algorithm>
#include <vector>

#include "common/namebuf.h"

namespace minc {

void blank_name(NameBuf& buf) { buf.fill(' '); }

void set_name(NameBuf& buf, const char* name) { suite::fill_name_buffer(buf, name); }

// A buffer of spaces means no file. The clean-up deletes only files whose buffers are not blank.
bool name_blank(const NameBuf& buf) {
  return std::all_of(buf.begin(), buf.end(), [](char c) { return c == ' '; });
}

std::string name_of(const NameBuf& buf) {
  return std::string(suite::buffer_text({buf.data(), buf.size()}));
}

bool create_named(WordFile& file, NameBuf& buf, const char* name) {
  // The name is recorded before create, so the clean-up tries to delete the file even when create
  // fails.
  set_name(buf, name);
  return file.create(name);
}

void ROWIO(WordFile& igrid, int32_t n, const float* z) { igrid.write_words(z, n); }

void ROWDA(WordFile& imask, int32_t imlen, int32_t n, int32_t* iz, int32_t iop, int32_t irow) {
  // Row irow, counted from 0, starts at irow * imlen words. For example, imlen 30 and irow 2 give
  // byte 240.
  imask.seek(static_cast<int64_t>(irow) * imlen * 4);
  // Each record starts with one word: 0 is written there, and on reading it is skipped.
  if (iop == 0) {
    imask.write_word(int32_t{0});
    imask.write_words(iz, n);
  } else {
    int32_t dummy = 0;
    (void)imask.read_words(&dummy, 1);
    (void)imask.read_words(iz, n);
  }
}

bool ROWMSK(WordFile& imask, int32_t imlen, int32_t n, int32_t* mask, int32_t irow) {
  imask.seek(static_cast<int64_t>(irow) * imlen * 4);
  int32_t dummy = 0;
  const size_t got0 = imask.read_words(&dummy, 1);
  // A negative n counts as zero words expected.
  const size_t got = imask.read_words(mask, n);
  // Deliberate: a short read counts as a failed read, so no stale mask is used.
  return got0 == 1 && got == static_cast<size_t>(std::max(n, 0));
}

void WRBLK(WordFile& isubg, int32_t islen, int32_t loc, int32_t n, const float* m) {
  // `loc` is 1-based: with islen 100, loc 3 starts at byte 800.
  isubg.seek(static_cast<int64_t>(loc - 1) * islen * 4);
  isubg.write_words(m, n);
}

void WRBLK(WordFile& isubg, int32_t islen, int32_t loc, int32_t n, const int32_t* m) {
  isubg.seek(static_cast<int64_t>(loc - 1) * islen * 4);
  isubg.write_words(m, n);
}

void WRBLK2(WordFile& lurand, int32_t irlen, int32_t irec, int32_t next, int32_t ndp, int32_t nxyz,
            const float* xyz) {
  lurand.seek(static_cast<int64_t>(irec - 1) * irlen * 4);
  // The record holds `next` and `ndp`, then nxyz values, inside irlen words.
  const int32_t head[2] = {next, ndp};
  lurand.write_words(head, 2);
  lurand.write_words(xyz, nxyz);
}

namespace {

// Write `count` zero words in large chunks.
void write_zeros(WordFile& f, int64_t count) {
  // One shared zero buffer serves every call. A count of zero or less writes nothing.
  static const std::vector<float> zeros(16384, 0.0f);
  while (count > 0) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, 16384));
    f.write_words(zeros.data(), n);
    count -= n;
  }
}

}  // namespace

bool prefill_mask(WordFile& imask, NameBuf& fmask, int32_t mxcq, int32_t mxrq, float xo2, float del,
                  float yo2) {
  if (!create_named(imask, fmask, kMaskName)) return false;
  // The header is columns, rows and 1, then x origin, spacing, y origin, spacing; the zero rows
  // follow it.
  const int32_t head[3] = {mxcq, mxrq, 1};
  const float geo[4] = {xo2, del, yo2, del};
  imask.write_words(head, 3);
  imask.write_words(geo, 4);
  // The product is taken in 64 bits so large grids do not overflow.
  write_zeros(imask, static_cast<int64_t>(mxrq) * mxcq);
  // A failed close or any earlier write failure returns false before the file is reopened.
  if (!imask.close() || imask.failed()) return false;
  return imask.open(kMaskName, WordFile::Mode::ReadWrite);
}

bool prefill_subgrids(WordFile& isubg, NameBuf& fsubg, int32_t nsec, int32_t islen, bool flags) {
  if (!create_named(isubg, fsubg, kSubgName)) return false;
  // With flags set, the file holds 2 * nsec records of islen words each instead of nsec.
  const int64_t records = flags ? 2 * static_cast<int64_t>(nsec) : nsec;
  write_zeros(isubg, records * islen);
  if (!isubg.close() || isubg.failed()) return false;
  return isubg.open(kSubgName, WordFile::Mode::ReadWrite);
}

}  // namespace minc
