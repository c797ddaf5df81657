// torrin's main routine: banner, the eight inputs, the checks, the model and
// the section loop calling MINC once per section.
#include "converter_early/torrin.h"

#include <cmath>
#include <optional>
#include <string>

#include "common/converter_dialogue.h"
#include "common/dialogue.h"
#include "common/freeformat.h"
#include "common/namebuf.h"
#include "common/section_data_file.h"
#include "common/section_plan.h"
#include "common/stop.h"
#include "common/workdir_lock.h"
#include "minc/status.h"

namespace torrin {

using suite::Answer;
using suite::Console;

namespace {

using suite::AnswerStyle;
using suite::Question;
namespace converter = suite::converter;

// Sections with fewer data points than this get no grid.
constexpr int32_t kMinData = 10;

// torrin's order: x, y or anything else for z.
constexpr Question kOrderQ{3, " Output mesh ordered by x, y or [z] :", AnswerStyle::kFirstValue};

}  // namespace

int run(Console& con, const Gridder& gridder) {
  return suite::run_program(con, [&] {
    // Banner and usage.
    for (const char* text : converter::kBanner) con.line(text);
    con.FREEWR({});
    con.FREEWR({" Command line usage : "});
    con.FREEWR({"   torrin mesh model order start end increment cell dataout"});
    con.FREEWR({});

    // The mesh, read in one pass, with torrin's skip counts and its summary.
    Answer MESHF, SUSF, MSHORD, FILOUT;
    suite::ask(con, converter::kMeshQ, MESHF);
    if (!suite::FILEEX(MESHF)) con.STOPMS(converter::kMsgNoFile);
    suite::Mesh mesh;
    suite::Model SUS;
    suite::load_mesh_one_pass(con, MESHF, mesh, SUS, suite::kConverterMinimum);
    derive_mesh(mesh);
    torrin::print_mesh_summary(con, mesh);

    // The other seven inputs; a zero increment or a cell size that is not
    // positive stops the run as soon as it is read.
    suite::ask(con, converter::kModelQ, SUSF);
    if (!suite::FILEEX(SUSF)) con.STOPMS(converter::kMsgNoFile);
    suite::ask(con, kOrderQ, MSHORD);
    if (MSHORD.blank()) MSHORD.assign("z");
    const Order order = section_order(MSHORD);
    float XSTART = 0.0f, XEND = 0.0f, XINC = 0.0f, GCELL = 0.0f;
    suite::ask_numbers(con, converter::kStartQ, {XSTART});
    suite::ask_numbers(con, converter::kEndQ, {XEND});
    suite::ask_numbers(con, converter::kIncQ, {XINC});
    if (std::fabs(XINC) == 0.0f) {
      con.FREEWR({converter::kMsgZeroIncrement});
      con.STOP();
    }
    suite::ask_numbers(con, converter::kCellQ, {GCELL});
    if (!(GCELL > 0.0f)) {
      con.FREEWR({converter::kMsgCellSize});
      con.STOP();
    }
    suite::ask(con, converter::kOutQ, FILOUT);

    // Model kind by name, start before end, and the positions against
    // torrin's mesh range.
    const bool ISMAG = SUSF.contains("mag") || SUSF.contains("MAG");
    if (XSTART > XEND) {
      const float XTMP = XSTART;
      XSTART = XEND;
      XEND = XTMP;
    }
    {
      const suite::AxisRange r = order == Order::kX   ? x_range(mesh)
                                 : order == Order::kY ? y_range(mesh)
                                                      : z_range(mesh);
      if (!(XEND >= r.low && XSTART <= r.high)) {
        con.FREEWR({order == Order::kX   ? converter::kMsgRangeX
                    : order == Order::kY ? converter::kMsgRangeY
                                         : converter::kMsgRangeZ});
        con.STOP();
      }
    }
    // Deliberate: a negative increment walks the (ordered) positions upward
    // by its magnitude instead of looping for ever.
    XINC = suite::section_increment(XINC);
    const suite::SectionPositions positions(XSTART, XEND, XINC);
    if (const std::optional<float> stall = positions.stall()) {
      con.FREEWR({converter::kMsgSectionStall, *stall});
      con.STOP();
    }

    // The model, susceptibilities scaled.
    suite::load_model_strict(SUSF, SUS);
    if (ISMAG)
      for (float& v : SUS.values())
        if (v > 0.0f) v = v * 1.0e6f;

    // MINC arguments that are the same for every section.
    const std::string datfil = suite::name_buffer(suite::kSectionDataFile);
    float datmin = 0.0f;
    float datmax = 0.0f;

    // One grid per section position with enough data.
    for (const float XOUT : positions) {
      const int32_t cell = locate_section(mesh, order, XOUT);
      if (cell == 0) continue;
      // "grddat.dat" and the engine's files have fixed names in the working
      // directory: another run there waits from the extraction through the call.
      const suite::WorkdirLock workdir(suite::console_wait_notice(con));
      const int32_t NDAT = extract_section(mesh, SUS, order, cell, suite::kSectionDataFile);
      if (NDAT < kMinData) continue;
      const SectionGrid g = section_grid(mesh, order, GCELL);
      con.FREEWR({" generating grid for ", XOUT});
      const std::string outfil = grid_name(FILOUT, XOUT);
      con.flush();
      const int32_t status = gridder({
          .outfil = outfil.data(),
          .outfil_len = static_cast<int32_t>(outfil.size()),
          .xoi = g.YMIN,
          .yoi = g.ZMIN,
          .delxi = GCELL,
          .delyi = GCELL,
          .nci = g.NCOL,
          .nri = g.NROW,
          .radiusi = g.RADIUS,
          .datfil = datfil.data(),
          .datfil_len = static_cast<int32_t>(datfil.size()),
          .izchani = 1,
          .dvali = -99999.0f,
          .maxchn = 1,
          .iglog = 0,
          .nohead = 0,
          .datmin = &datmin,
          .datmax = &datmax,
          .grdrot = 0.0f,
      });
      // Deliberate: a failed section is named on standard error; the loop
      // goes on and standard output is unchanged.
      if (status != 0) {
        con.err() << " no grid for the section at " << suite::free_real_trimmed(XOUT)
                  << ": MINC status " << status << ", " << minc::describe(status) << "\r\n";
        con.err().flush();
      }
    }
  });
}

}  // namespace torrin
