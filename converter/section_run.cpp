/*
 * Shared tails of the section driver. grid_with_minc packs one section's grid geometry and the
 * fixed data file name into the engine arguments, runs the injected call and keeps its status in
 * st.IERM. note_grid_written appends each written grid name and reports a name written again.
 * err_line orders error lines after pending console output.
 */
#include "converter/section_run.h"

#include <algorithm>
#include <ostream>

#include "common/freeformat.h"
#include "common/section_data_file.h"
#include "converter/section_geometry.h"

namespace kelvane {

std::string position_text(float v) { return suite::free_real_trimmed(v); }

// Flushing con first keeps progress lines ahead of the error line; the CR LF ending matches the
// rest of the output.
void err_line(suite::Console& con, std::string_view text) {
  con.flush();
  con.err() << text << "\r\n";
  con.err().flush();
}

void note_grid_written(suite::Console& con, SecgrdState& st, const std::string& name,
                       std::string_view what) {
  // A repeated name is still appended, so grids records every write in order.
  if (std::find(st.grids.begin(), st.grids.end(), name) != st.grids.end()) {
    err_line(con,
             " grid file " + name + " of an earlier section replaced by the " + std::string(what));
  }
  st.grids.push_back(name);
}

int32_t grid_with_minc(suite::Console& con, SecgrdState& st, const MincCall& minc_call,
                       const std::string& name, const SectionGrid& g, int32_t iglog,
                       std::string_view what) {
  // Static, because the data file name is fixed and the buffer is built once.
  static const std::string kDatfil = name_buffer(suite::kSectionDataFile);
  const std::string outfil = name_buffer(name);
  // The engine writes its data limits here; they are not used afterwards.
  float datmin = 0.0f;
  float datmax = 0.0f;
  const minc::MincArgs a{
      .outfil = outfil.data(),
      .outfil_len = static_cast<int32_t>(outfil.size()),
      .xoi = g.XO,
      .yoi = g.YO,
      .delxi = g.DELC,
      .delyi = g.DELR,
      .nci = g.NCOL,
      .nri = g.NROW,
      .radiusi = st.RADIUS,
      .datfil = kDatfil.data(),
      .datfil_len = static_cast<int32_t>(kDatfil.size()),
      .izchani = kIzchan,
      .dvali = kZnull,
      .maxchn = kMaxchn,
      .iglog = iglog,
      .nohead = kNohead,
      .datmin = &datmin,
      .datmax = &datmax,
      .grdrot = 0.0f,
  };
  st.IERM = 0;
  st.IERM = minc_call(a);
  // A nonzero status records no grid and is returned; SECGRD ignores the return value.
  if (st.IERM != 0) {
    // Deliberate: a failed section leaves a word on standard error (standard
    // output stays as it is) and the run goes on with the next one.
    err_line(con, " no grid for the " + std::string(what) + ": MINC status " +
                      std::to_string(st.IERM) + ", " + minc::describe(st.IERM));
  } else {
    note_grid_written(con, st, name, what);
  }
  return st.IERM;
}

}  // namespace kelvane
