// The library's C entry points called as a user's program calls them.
#include "minc_calls.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace workdir_test {
namespace {

// A NUL-terminated name in a blank-padded 80-byte buffer.
struct Name {
  // Fills the whole buffer with blanks, copies at most 79 bytes of the name and puts a NUL right
  // after them, so "a.grd" takes bytes 0 to 4, a NUL at 5, and blanks up to 79.
  explicit Name(const char* s) {
    std::memset(buf, ' ', sizeof buf);
    const size_t n = std::min(std::strlen(s), sizeof buf - 1);
    std::memcpy(buf, s, n);
    buf[n] = '\0';
  }
  // Both calls pass 80, the full size of this buffer, as the name's length.
  char buf[80];
};

}  // namespace

int32_t call_minc(const char* out, const char* data, SquareGrid g, float radius) {
  const Name o(out), d(data);
  const float origin = 0.0f, dval = -99999.0f, rot = 0.0f;
  const int32_t chan = 1, maxchn = 1, iglog = 1, nohead = 1;
  float dmin = 0.0f, dmax = 0.0f;
  int32_t ierr = 99;
  MINC(o.buf, 80, &origin, &origin, &g.cell, &g.cell, &g.nodes, &g.nodes, &radius, d.buf, 80, &chan,
       &dval, &maxchn, &iglog, &nohead, &dmin, &dmax, &rot, &ierr);
  return ierr;
}

void call_georot(const char* in, const char* out, SquareGrid g, float degrees) {
  const Name i(in), o(out);
  // The turning point is half the grid's extent on both axes: 150 nodes of 1 m gives 75.
  const float origin = 0.0f, centre = static_cast<float>(g.nodes) * g.cell / 2.0f;
  const float zero = 0.0f, one = 1.0f, dval = -99999.0f, dmin = 0.0f, dmax = 1.0f;
  const int32_t nohead = 1;
  // Holds at least one element, so a zero or negative node count still passes a valid pointer as
  // the row buffer.
  std::vector<float> row(static_cast<size_t>(std::max(g.nodes, 1)));
  GEOROT(i.buf, 80, o.buf, 80, &g.cell, &g.cell, &origin, &origin, &g.nodes, &g.nodes, &g.cell,
         &g.cell, &origin, &origin, &g.nodes, &g.nodes, row.data(), &degrees, &centre, &centre,
         &zero, &zero, &one, &one, &nohead, &dval, &dmin, &dmax);
}

}  // namespace workdir_test
