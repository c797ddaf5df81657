/*
 * Decodes a grid file's bytes into a GridFile. read_grid pulls each header word from its named
 * offset through word_at, so a short buffer gives zeros rather than an error. It keeps the values
 * only when the byte count is exactly the header plus four bytes per value. at turns a row counted
 * from YO into its stored position, and stored_at indexes the flat row-by-row vector.
 */
#include "tests/support/grid_file.h"

#include "gridout/grid_header.h"
#include "tests/support/files.h"

namespace suite_test {

float GridFile::at(int32_t i, int32_t j) const {
  // With row_order -2 and nr 2, row j=1 maps to stored row 2+1-1=2; any other order than 1
  // reverses the rows.
  return stored_at(i, row_order == 1 ? j : nr + 1 - j);
}

float GridFile::stored_at(int32_t i, int32_t pos) const {
  // vector::at throws std::out_of_range outside the values, for example on an empty `stored`; with
  // nc 3, column 3 of stored row 2 is index 1*3+2=5.
  return stored.at(static_cast<size_t>(pos - 1) * static_cast<size_t>(nc) +
                   static_cast<size_t>(i - 1));
}

GridFile read_grid(std::string_view bytes) {
  GridFile g;
  g.nc = word_at<int32_t>(bytes, gridout::kOffNc);
  g.nr = word_at<int32_t>(bytes, gridout::kOffNr);
  g.row_order = word_at<int32_t>(bytes, gridout::kOffRowOrder);
  g.delx = word_at<double>(bytes, gridout::kOffDelx);
  g.dely = word_at<double>(bytes, gridout::kOffDely);
  g.xo = word_at<double>(bytes, gridout::kOffXo);
  g.yo = word_at<double>(bytes, gridout::kOffYo);
  g.vmin = word_at<float>(bytes, gridout::kOffMin);
  g.vmax = word_at<float>(bytes, gridout::kOffMax);
  // A zero or negative count gives no values, so a negative product never becomes a huge size_t.
  const size_t values =
      g.nc > 0 && g.nr > 0 ? static_cast<size_t>(g.nc) * static_cast<size_t>(g.nr) : 0;
  // Example: 3 x 2 values need exactly kGridHeaderBytes + 24 bytes; one byte less or more leaves
  // `stored` empty.
  if (bytes.size() == gridout::kGridHeaderBytes + 4 * values)
    g.stored = read_floats(bytes, gridout::kGridHeaderBytes);
  return g;
}

GridFile read_grid_file(const std::string& path) { return read_grid(read_file(path)); }

}  // namespace suite_test
