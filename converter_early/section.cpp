// torrin's mesh range, section location, data extraction and grid geometry.
#include <algorithm>
#include <string>

#include "common/freeformat.h"
#include "common/namebuf.h"
#include "common/numbers.h"
#include "common/section_data_file.h"
#include "common/section_plan.h"
#include "converter_early/torrin.h"

namespace torrin {

using suite::AxisRange;
using suite::Mesh;
using suite::Model;

// The first character of the answer picks the order: x or X, y or Y, and anything else (a blank,
// "t", ...) means z.
Order section_order(const suite::Answer& mshord) {
  const char c = mshord.first();
  if (c == 'x' || c == 'X') return Order::kX;
  if (c == 'y' || c == 'Y') return Order::kY;
  return Order::kZ;
}

// The skip counts set here must be in place before x_range, y_range, z_range, locate_section,
// extract_section or section_grid run, since all of them index with IXSKIP, IYSKIP and IZSKIP.
void derive_mesh(Mesh& m) {
  suite::compute_accumulated_centres(m);
  // Deliberate: the skip counts are bounded so that MX-IXSKIP, MY-IYSKIP and
  // MZ-IZSKIP stay valid indices even when the widths never stop shrinking.
  m.IXSKIP = std::clamp(suite::first_non_decreasing(m.XMESH.span()), 1, std::max(1, m.MX - 1));
  // Example: MY = 10 with a shrink count of 12 is clamped to 9, so MY-IYSKIP is 1, still a valid
  // row.
  m.IYSKIP = std::clamp(suite::first_non_decreasing(m.YMESH.span()), 1, std::max(1, m.MY - 1));
  m.IZSKIP =
      std::clamp(suite::first_non_increasing_from_bottom(m.ZMESH.span()), 1, std::max(1, m.MZ - 1));
}

AxisRange x_range(const Mesh& m) { return {m.XNODE(m.IXSKIP + 1), m.XNODE(m.MX - m.IXSKIP)}; }
AxisRange y_range(const Mesh& m) { return {m.YNODE(m.IYSKIP + 1), m.YNODE(m.MY - m.IYSKIP)}; }
// z runs downward: the low end is the node of the deepest kept layer and the high end the top
// node, so the summary prints z.high before z.low (0 then -30 in the small mesh).
AxisRange z_range(const Mesh& m) { return {m.ZNODE(m.MZ - m.IZSKIP), m.ZNODE(1)}; }

void print_mesh_summary(suite::Console& con, const Mesh& m) {
  const AxisRange x = x_range(m), y = y_range(m), z = z_range(m);
  con.FREEWR({" limits of mesh"});
  con.FREEWR({" x mesh range : ", x.low, x.high});
  con.FREEWR({" y mesh range : ", y.low, y.high});
  con.FREEWR({" z mesh range : ", z.high, z.low});
  con.FREEWR({});
  con.FREEWR({" x cell size : ", m.XMESH(m.IXSKIP + 1)});
  con.FREEWR({" y cell size : ", m.YMESH(m.IYSKIP + 1)});
  con.FREEWR({" z cell size : ", m.ZMESH(1)});
  con.FREEWR({});
}

// Returns 0 for a position outside the axis range, and also for NaN, because the test is negated.
// Both ends are inclusive. A position on a column boundary takes the western cell, so 80 between
// columns 4 and 5 gives 4.
int32_t locate_section(const Mesh& m, Order order, float xout) {
  switch (order) {
    case Order::kX: {
      const AxisRange r = x_range(m);
      if (!(r.low <= xout && xout <= r.high)) return 0;
      return suite::locate_cell(m.XNODE.span(), xout, m.IXSKIP + 1);
    }
    case Order::kY: {
      const AxisRange r = y_range(m);
      if (!(r.low <= xout && xout <= r.high)) return 0;
      return suite::locate_cell(m.YNODE.span(), xout, m.IYSKIP + 1);
    }
    case Order::kZ: {
      const AxisRange r = z_range(m);
      if (!(r.low <= xout && xout <= r.high)) return 0;
      return suite::locate_layer(m.ZNODE.span(), xout);
    }
  }
  // Reached only for a value outside the three enumerators, which is then treated as outside the
  // mesh.
  return 0;
}

// Walks the kept cells of the section plane: rows or columns from skip+1 to count-skip, and layers
// from 1 to MZ-IZSKIP. It writes only values above 0, and returns the count written once the file
// is closed.
int32_t extract_section(const Mesh& m, const Model& sus, Order order, int32_t cell,
                        const std::string& path) {
  suite::SectionDataFile out(path, suite::kUnitFile);
  auto point = [&](float u, float v, float value) {
    // torrin's data test, for every model: a value over 0.0.
    if (value > 0.0f) out.put(u, v, value);
  };
  const int32_t ilo = m.IXSKIP + 1, ihi = m.MX - m.IXSKIP;
  const int32_t jlo = m.IYSKIP + 1, jhi = m.MY - m.IYSKIP;
  const int32_t khi = m.MZ - m.IZSKIP;
  switch (order) {
    case Order::kX:
      for (int32_t j = jlo; j <= jhi; ++j)
        for (int32_t k = 1; k <= khi; ++k) point(m.YMIDPT(j), m.ZMIDPT(k), sus(cell, j, k));
      break;
    case Order::kY:
      for (int32_t i = ilo; i <= ihi; ++i)
        for (int32_t k = 1; k <= khi; ++k) point(m.XMIDPT(i), m.ZMIDPT(k), sus(i, cell, k));
      break;
    case Order::kZ:
      for (int32_t i = ilo; i <= ihi; ++i)
        for (int32_t j = jlo; j <= jhi; ++j) point(m.XMIDPT(i), m.YMIDPT(j), sus(i, j, cell));
      break;
  }
  out.close();
  return out.count();
}

SectionGrid section_grid(const Mesh& m, Order order, float gcell) {
  float u_low = 0.0f, u_high = 0.0f, v_low = 0.0f, v_high = 0.0f;
  SectionGrid g;
  switch (order) {
    case Order::kX:
      u_low = m.YNODE(m.IYSKIP + 1);
      u_high = m.YNODE(m.MY - m.IYSKIP);
      v_low = m.ZNODE(m.MZ - m.IZSKIP);
      v_high = m.ZOR;
      // The search radius is five times the larger of the two cell widths, so 10 m cells give 50.
      g.RADIUS = 5.0f * std::max(m.YMESH(m.IYSKIP), m.ZMESH(1));
      break;
    case Order::kY:
      u_low = m.XNODE(m.IXSKIP + 1);
      u_high = m.XNODE(m.MX - m.IXSKIP);
      v_low = m.ZNODE(m.MZ - m.IZSKIP);
      v_high = m.ZOR;
      g.RADIUS = 5.0f * std::max(m.XMESH(m.IXSKIP), m.ZMESH(1));
      break;
    case Order::kZ:
      u_low = m.XNODE(m.IXSKIP + 1);
      u_high = m.XNODE(m.MX - m.IXSKIP);
      v_low = m.YNODE(m.IYSKIP + 1);
      v_high = m.YNODE(m.MY - m.IYSKIP);
      g.RADIUS = 5.0f * std::max(m.XMESH(m.IXSKIP), m.YMESH(m.IYSKIP));
      break;
  }
  // One cell size for both axes.
  const suite::GridAxis u = suite::grid_axis(u_low, u_high, gcell, suite::kTorrinCountOfNan);
  const suite::GridAxis v = suite::grid_axis(v_low, v_high, gcell, suite::kTorrinCountOfNan);
  g.YMIN = u.first;
  g.YMAX = u.last;
  g.ZMIN = v.first;
  g.ZMAX = v.last;
  g.NCOL = u.count;
  g.NROW = v.count;
  return g;
}

// The position is truncated and written in a 10-wide integer field, and its leading blanks are
// dropped. A field that is all blanks becomes "0". Positions that truncate alike (-0.5 and 0)
// share a name.
std::string grid_name(const suite::Answer& filout, float xout) {
  const std::string field = suite::field_I(suite::trunc_saturated(xout), 10);
  const size_t first = field.find_first_not_of(' ');
  std::string name = filout.trimmed();
  name.append("_");
  if (first == std::string::npos)
    name.append("0");
  else
    name.append(field, first, std::string::npos);
  name.append(".grd");
  return suite::name_buffer(name);
}

}  // namespace torrin
