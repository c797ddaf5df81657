/*
 * Turns a loaded model into one grid file per section. SECGRD scales the model and scans it for
 * its data limits, picks the grid cell sizes, and then walks the section positions. At each
 * position it locates the model cell. It then either fills a nearest-neighbour grid straight from
 * the model, or extracts that cell's data points into the fixed section data files and passes them
 * to the engine through the injected call. The traverse order leaves for run_traverse before this
 * walk. section_geometry and grid_of_axes shape each section grid from the mesh range that
 * excludes the skip cells.
 */
#include "converter/secgrd.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string_view>

#include "common/converter_dialogue.h"
#include "common/namebuf.h"
#include "common/section_data_file.h"
#include "common/section_plan.h"
#include "common/workdir_lock.h"
#include "converter/section_data.h"
#include "converter/section_geometry.h"
#include "converter/section_run.h"
#include "converter/traverse.h"

namespace kelvane {

// Only the first character is read, so any other letter (blank included) selects the z order.
SectionOrder section_order(const suite::Answer& mshord) {
  switch (mshord.first()) {
    case 'x':
    case 'X':
      return SectionOrder::kX;
    case 'y':
    case 'Y':
      return SectionOrder::kY;
    case 't':
    case 'T':
      return SectionOrder::kTraverse;
    default:
      return SectionOrder::kZ;
  }
}

int32_t call_kelvane_minc(const minc::MincArgs& args) {
  return minc::minc_run(minc::kKelvaneEngine, args);
}

std::string section_grid_name(const suite::Answer& filout, float xout) {
  std::string name(suite::buffer_text(filout.view()));
  name += '_';
  name += position_tag(xout);
  name += ".grd";
  return name;
}

// The ranges leave out the skip cells on both sides. Vertical axes run from the node below the
// last kept layer up to ZOR. In the example run, an x section over y 7350..7650 at 25 gives 13
// columns starting at 7350.
SectionGrid section_geometry(SectionOrder order, const suite::Mesh& m, float c, float r) {
  float u_low = 0.0f, u_high = 0.0f, v_low = 0.0f, v_high = 0.0f;
  switch (order) {
    case SectionOrder::kX:
      u_low = m.YNODE(m.IYSKIP + 1);
      u_high = m.YNODE(m.MY - m.IYSKIP + 1);
      v_low = m.ZNODE(m.MZ - m.IZSKIP + 1);
      v_high = m.ZOR;
      break;
    case SectionOrder::kY:
    case SectionOrder::kTraverse:
      u_low = m.XNODE(m.IXSKIP + 1);
      u_high = m.XNODE(m.MX - m.IXSKIP + 1);
      v_low = m.ZNODE(m.MZ - m.IZSKIP + 1);
      v_high = m.ZOR;
      break;
    case SectionOrder::kZ:
      u_low = m.XNODE(m.IXSKIP + 1);
      u_high = m.XNODE(m.MX - m.IXSKIP + 1);
      v_low = m.YNODE(m.IYSKIP + 1);
      v_high = m.YNODE(m.MY - m.IYSKIP + 1);
      break;
  }
  // Each axis rounds its range into a first node and a count; the spacing stays the one passed in.
  return grid_of_axes(suite::grid_axis(u_low, u_high, c, suite::kKelvaneCountOfNan), c,
                      suite::grid_axis(v_low, v_high, r, suite::kKelvaneCountOfNan), r);
}

// The spacings are taken from c and r, not from the axes.
SectionGrid grid_of_axes(const suite::GridAxis& cols, float c, const suite::GridAxis& rows,
                         float r) {
  SectionGrid g;
  g.XO = cols.first;
  g.YO = rows.first;
  g.DELC = c;
  g.DELR = r;
  g.NCOL = cols.count;
  g.NROW = rows.count;
  return g;
}

// --- the driver ---------------------------------------------------------------

namespace {

// The cell index of the section, 0 when the position lies outside
// the mesh range of its axis.
int32_t locate_section(SectionOrder order, const suite::Mesh& m, float xout) {
  switch (order) {
    case SectionOrder::kX:
      // Both ends are inclusive; a position outside the range returns 0, which the driver treats
      // as no section.
      if (xout < m.XNODE(m.IXSKIP + 1) || xout > m.XNODE(m.MX - m.IXSKIP + 1)) return 0;
      return suite::locate_cell(m.XNODE.span(), xout, m.IXSKIP + 1);
    case SectionOrder::kY:
      if (xout < m.YNODE(m.IYSKIP + 1) || xout > m.YNODE(m.MY - m.IYSKIP + 1)) return 0;
      return suite::locate_cell(m.YNODE.span(), xout, m.IYSKIP + 1);
    default:
      // ZNODE(1) is the top, so the z bounds are reversed and the search uses the layer variant.
      if (xout < m.ZNODE(m.MZ - m.IZSKIP + 1) || xout > m.ZNODE(1)) return 0;
      return suite::locate_layer(m.ZNODE.span(), xout);
  }
}

// The data points of the section in cell `n` (column, row or layer).
// The loops end one cell beyond the mesh range on the high side.
int32_t extract_section(SectionOrder order, const suite::Mesh& m, const suite::Model& sus,
                        bool ismag, int32_t n) {
  // Constructing this creates or replaces both fixed data files, even when the section later
  // proves too sparse.
  SectionData data(suite::kSectionDataFile, kDataText);
  // The min keeps the loop one cell beyond the range without leaving the mesh when a skip count is
  // 0. With MX 22 and IXSKIP 3, ihigh is 20.
  const int32_t ihigh = std::min(m.MX - m.IXSKIP + 1, m.MX);
  const int32_t jhigh = std::min(m.MY - m.IYSKIP + 1, m.MY);
  const int32_t khigh = std::min(m.MZ - m.IZSKIP + 1, m.MZ);
  switch (order) {
    case SectionOrder::kX:
      for (int32_t j = m.IYSKIP + 1; j <= jhigh; ++j) {
        // Layers start at 1 because only the bottom skip layers are dropped.
        for (int32_t k = 1; k <= khigh; ++k) {
          const float v = sus(n, j, k);
          if (is_data(v, ismag)) data.add(m.YMIDPT(j), m.ZMIDPT(k), v);
        }
      }
      break;
    case SectionOrder::kY:
      for (int32_t i = m.IXSKIP + 1; i <= ihigh; ++i) {
        for (int32_t k = 1; k <= khigh; ++k) {
          const float v = sus(i, n, k);
          if (is_data(v, ismag)) data.add(m.XMIDPT(i), m.ZMIDPT(k), v);
        }
      }
      break;
    default:
      for (int32_t i = m.IXSKIP + 1; i <= ihigh; ++i) {
        for (int32_t j = m.IYSKIP + 1; j <= jhigh; ++j) {
          const float v = sus(i, j, n);
          if (is_data(v, ismag)) data.add(m.XMIDPT(i), m.YMIDPT(j), v);
        }
      }
      break;
  }
  // Closing before counting lets a write failure stop the run before a short or broken file
  // reaches the engine.
  data.close();
  return data.count();
}

}  // namespace

void SECGRD(suite::Console& con, const SecgrdInput& in, SecgrdState& st,
            const MincCall& minc_call) {
  const suite::Mesh& m = in.mesh;
  const SectionOrder order = section_order(in.MSHORD);

  // Set-up.
  con.FREEWR({});
  // Five times the largest of the first kept cell sizes on the three axes. Cells of 25 give 125.
  st.RADIUS = 5.0f * std::max({m.YMESH(m.IYSKIP + 1), m.ZMESH(1), m.XMESH(m.IXSKIP + 1)});
  con.FREEWR({});
  suite::load_model_converter(con, in.SUSF, in.SUS);
  if (in.ISMAG) {
    for (float& v : in.SUS.values()) {
      // Only positive values are scaled, so the nulls still fail is_data.
      if (v > 0.0f) v = v * 1.0e6f;
    }
  }
  con.FREEWR({});
  con.FREEWR({" determining data limits"});
  // These sentinels survive only when no value passes is_data; min then exceeds max, and the run
  // stops.
  st.data_min = 1.0e32f;
  st.data_max = -1.0e32f;
  for (const float v : in.SUS.values()) {
    if (is_data(v, in.ISMAG)) {
      if (v < st.data_min) st.data_min = v;
      if (v > st.data_max) st.data_max = v;
    }
  }
  con.FREEWR({});
  if (st.data_min > st.data_max) {
    con.FREEWR({kMsgNoData});
    con.STOP();
  }
  con.FREEWR({" data min : ", st.data_min});
  con.FREEWR({" data max : ", st.data_max});

  // Style 1 uses the kept-cell sizes of the section's own two axes; the default branch covers z
  // and the traverse order.
  if (in.ISTYLE == 1) {
    switch (order) {
      case SectionOrder::kX:
        st.cell_col = m.y_core();
        st.cell_row = m.z_core();
        break;
      case SectionOrder::kY:
        st.cell_col = m.x_core();
        st.cell_row = m.z_core();
        break;
      default:
        st.cell_col = m.x_core();
        st.cell_row = m.y_core();
        break;
    }
  } else {
    st.cell_col = in.GCELL;
    st.cell_row = in.GCELL;
  }

  st.XOUT = in.XSTART;
  if (order == SectionOrder::kTraverse) {
    run_traverse(con, in, st, minc_call);
    return;
  }

  // A walk whose float steps stop moving would never end, so the run stops at the stalled
  // position.
  const suite::SectionPositions positions(in.XSTART, in.XEND, in.XINC);
  if (const std::optional<float> stall = positions.stall()) {
    con.FREEWR({suite::converter::kMsgSectionStall, *stall});
    con.STOP();
  }

  // The engine's iglog is 2 for susceptibility models and 1 otherwise.
  const int32_t iglog = in.ISMAG ? 2 : 1;
  // Deliberate: a gridding style other than 0 and 1 grids by minimum
  // curvature from freshly extracted data.
  const bool nearest = in.ISTYLE == 1;
  std::vector<float> nn_grid;  // the nearest-neighbour grid, reused between sections
  for (const float xout : positions) {
    st.XOUT = xout;
    const int32_t cell = locate_section(order, m, xout);
    // A position outside the mesh produces no grid and no message.
    if (cell == 0) continue;
    // The section data files and the engine call use the fixed names of the
    // working directory: another run there waits from the extraction
    // through the call (the nearest-neighbour grid uses none of them).
    std::optional<suite::WorkdirLock> workdir;
    if (!nearest) {
      workdir.emplace(suite::console_wait_notice(con));
      // A section with fewer than kMinPoints points is skipped silently; the lock is released when
      // the iteration ends.
      if (extract_section(order, m, in.SUS, in.ISMAG, cell) < kMinPoints) continue;
    }

    // The geometry does not depend on xout, so every section of one run gets the same grid shape.
    const SectionGrid g = section_geometry(order, m, st.cell_col, st.cell_row);
    st.IERM = 0;
    con.FREEWR({" generating grid for ", xout});
    // The name truncates the position, so 4500 and 4500.5 share one file; note_grid_written
    // reports the overwrite.
    const std::string name = section_grid_name(in.FILOUT, xout);
    const std::string what = "section at " + position_text(xout);
    if (nearest) {
      // The buffer persists across sections; a failure is reported on standard error, and the walk
      // continues.
      const NnResult r = NNGRID(name_buffer(name), in.MSHORD, xout, g, m, in.SUS, nn_grid);
      if (r == NnResult::kWritten) {
        note_grid_written(con, st, name, what);
      } else if (r == NnResult::kTooLarge) {
        err_line(con, " no grid for the " + what + ": " + std::to_string(g.NCOL) + " x " +
                          std::to_string(g.NROW) + " nodes is not a usable grid size");
      } else {
        err_line(con, " no grid for the " + what + ": grid file " + name + " could not be written");
      }
    } else {
      (void)grid_with_minc(con, st, minc_call, name, g, iglog, what);
    }
  }
}

}  // namespace kelvane
