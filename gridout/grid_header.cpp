/*
 * Builds the 512-byte grid header that GEOOUT and GEOROT write at the start of their files. It
 * fills a zeroed byte array by copying each field's bytes at its fixed offset from grid_header.h.
 * The spacings and origin are widened to double before they are copied. The text areas are filled
 * with blanks, and the null fields get suite::kNull.
 */
#include "gridout/grid_header.h"

#include <cstring>

#include "common/numbers.h"

namespace gridout {
namespace {

// Copies the sizeof v bytes of v to offset off as the machine holds them; memcpy also works at
// offsets like 20, where a double is not 8-byte aligned.
template <typename T>
void put(GridHeader& h, size_t off, T v) {
  std::memcpy(h.data() + off, &v, sizeof v);
}

void put_blanks(GridHeader& h, size_t off, size_t n) { std::memset(h.data() + off, ' ', n); }

}  // namespace

GridHeader grid_header(int32_t nc, int32_t nr, int32_t row_order, float xo, float yo, float delx,
                       float dely, float vmin, float vmax) {
  // Zero-initialised; the puts below then cover all 512 bytes in order with no gap.
  GridHeader h{};
  put(h, kOffValueSize, int32_t{4});
  put(h, kOffTwo, int32_t{2});
  put(h, kOffNc, nc);
  put(h, kOffNr, nr);
  put(h, kOffRowOrder, row_order);
  put(h, kOffDelx, static_cast<double>(delx));
  put(h, kOffDely, static_cast<double>(dely));
  put(h, kOffXo, static_cast<double>(xo));
  put(h, kOffYo, static_cast<double>(yo));
  put(h, kOffZero1, 0.0);
  put(h, kOffZero2, 0.0);
  put(h, kOffOne, 1.0);
  put_blanks(h, kOffText1, 48);
  put_blanks(h, kOffText2, 16);
  // Five int32 words from kOffInts fill bytes 140 to 159 and stop at kOffMin, 160.
  for (size_t i = 0; i < 5; ++i) put(h, kOffInts + 4 * i, int32_t{0});
  put(h, kOffMin, vmin);
  put(h, kOffMax, vmax);
  put(h, kOffNull1, suite::kNull);
  put(h, kOffNull2, suite::kNull);
  put(h, kOffNullD, static_cast<double>(suite::kNull));
  put(h, kOffLast, int32_t{0});
  put_blanks(h, kOffText3, 324);
  return h;
}

}  // namespace gridout
