#include "converter/kelvane_main.h"

#include <iostream>
#include <utility>

#include "common/converter_dialogue.h"
#include "common/dialogue.h"
#include "common/freeformat.h"
#include "common/section_plan.h"
#include "converter/secgrd.h"

namespace kelvane {

using suite::Answer;
using suite::Console;

namespace {

using suite::AnswerStyle;
using suite::Question;
namespace converter = suite::converter;

constexpr const char* kUsageTitle = " Command line usage : ";
constexpr const char* kUsage = "  torrin mesh model order start end increment cell dataout nn";

constexpr const char* kMsgStyle = " the gridding style flag must be 0 or 1";
constexpr const char* kMsgNoNearest = " nearest neighbour is not available for traverse sections";
constexpr const char* kMsgTraverseX = " The specified traverse x coordinate is not within the mesh";
constexpr const char* kMsgTraverseY = " The specified traverse y coordinate is not within the mesh";

// kelvane's own inputs: the order (t for a traverse) and the gridding style.
constexpr Question kOrderQ{3, " Output mesh ordered by t, x, y or [z] :", AnswerStyle::kFirstValue};
constexpr Question kStyleQ{
    9, " Enter the gridding style flag (0=minc, 1=nearest neighbour) : ", AnswerStyle::kFirstValue};

// Start, end and increment, worded for sections or, where the order is
// exactly t or T, for a traverse.
struct PositionQuestions {
  Question start, end, inc;
};
constexpr PositionQuestions kSectionWords{converter::kStartQ, converter::kEndQ, converter::kIncQ};
constexpr PositionQuestions kTraverseWords{
    {4, " Enter the x coordinate of the traverse :", AnswerStyle::kFirstValue},
    {5, " Enter the y coordinate of the traverse :", AnswerStyle::kFirstValue},
    {6, " Enter the azimuth of the traverse :", AnswerStyle::kFirstValue}};

// The order is exactly "t" or "T" (trailing blanks ignored): traverse wording,
// no exchange of start and end.
bool is_exact_traverse(const Answer& mshord) { return mshord.is("t") || mshord.is("T"); }

// The positions against the mesh range; the first character of the order
// selects the check.
void check_range(Console& con, const KelvaneRun& run) {
  const suite::Mesh& m = run.mesh;
  const char c = run.MSHORD.first();
  if (c == 'x' || c == 'X') {
    const suite::AxisRange r = m.x_range();
    if (!(run.XEND >= r.low && run.XSTART <= r.high)) {
      con.FREEWR({converter::kMsgRangeX});
      con.STOP();
    }
  } else if (c == 'y' || c == 'Y') {
    const suite::AxisRange r = m.y_range();
    if (!(run.XEND >= r.low && run.XSTART <= r.high)) {
      con.FREEWR({converter::kMsgRangeY});
      con.STOP();
    }
  } else if (c == 't' || c == 'T') {
    const suite::AxisRange rx = m.x_range();
    if (!(rx.low <= run.XSTART && run.XSTART <= rx.high)) {
      con.FREEWR({kMsgTraverseX});
      con.STOP();
    }
    const suite::AxisRange ry = m.y_range();
    if (!(ry.low <= run.XEND && run.XEND <= ry.high)) {
      con.FREEWR({kMsgTraverseY});
      con.STOP();
    }
  } else {
    const suite::AxisRange rz = m.z_range();
    if (!(run.XSTART <= rz.high && run.XEND >= rz.low)) {
      con.FREEWR({converter::kMsgRangeZ});
      con.STOP();
    }
  }
}

}  // namespace

bool is_traverse_order(const Answer& mshord) {
  return mshord.first() == 't' || mshord.first() == 'T';
}

void kelvane_start(Console& con, KelvaneRun& run) {
  // Banner and usage.
  for (const char* text : converter::kBanner) con.line(text);
  con.FREEWR({});
  con.FREEWR({kUsageTitle});
  con.FREEWR({kUsage});
  con.FREEWR({});

  // The argument count decides which inputs are prompted for.
  run.MARG = con.IARGC();

  // Mesh file.
  suite::ask(con, converter::kMeshQ, run.MESHF);
  run.EXI = suite::FILEEX(run.MESHF);
  if (!run.EXI) con.STOPMS(converter::kMsgNoFile);

  // Mesh and its summary; the model array is allocated with it.
  suite::load_mesh_converter(con, run.MESHF, run.mesh, run.model);
  suite::print_mesh_summary(con, run.mesh);

  // Model file.
  suite::ask(con, converter::kModelQ, run.SUSF);
  run.EXI = suite::FILEEX(run.SUSF);
  if (!run.EXI) con.STOPMS(converter::kMsgNoFile);

  // Order.
  suite::ask(con, kOrderQ, run.MSHORD);
  if (run.MSHORD.blank()) run.MSHORD.assign("z");

  // Start, end, increment.
  const bool traverse_words = is_exact_traverse(run.MSHORD);
  const PositionQuestions& words = traverse_words ? kTraverseWords : kSectionWords;
  suite::ask_numbers(con, words.start, {run.XSTART});
  suite::ask_numbers(con, words.end, {run.XEND});
  suite::ask_numbers(con, words.inc, {run.XINC});

  // Cell size.
  suite::ask_numbers(con, converter::kCellQ, {run.GCELL});
  if (!(run.GCELL > 0.0f)) {
    con.FREEWR({converter::kMsgCellSize});
    con.STOP();
  }

  // Output data file.
  suite::ask(con, converter::kOutQ, run.FILOUT);

  // Gridding style.
  suite::ask_numbers(con, kStyleQ, {run.ISTYLE});
  // Deliberate: any other flag would make the driver re-grid a stale data
  // file; it is refused like the other rejected inputs.
  if (run.ISTYLE != 0 && run.ISTYLE != 1) {
    con.FREEWR({kMsgStyle});
    con.STOP();
  }
  if (run.ISTYLE == 1 && is_traverse_order(run.MSHORD)) {
    con.FREEWR({kMsgNoNearest});
    run.ISTYLE = 0;
  }

  // Susceptibility model by name (case sensitive, whole buffer).
  if (run.SUSF.contains("mag") || run.SUSF.contains("MAG"))
    run.ISMAG = true;
  else
    run.ISMAG = run.SUSF.contains("sus") || run.SUSF.contains("SUS");

  // Start before end, except for a traverse point.
  if (!traverse_words && run.XSTART > run.XEND) std::swap(run.XSTART, run.XEND);

  // Positions against the mesh range of the order.
  check_range(con, run);

  // Increment: refused when zero, stepped by its magnitude (sections only).
  if (!is_traverse_order(run.MSHORD)) {
    if (run.XINC == 0.0f) {
      con.FREEWR({converter::kMsgZeroIncrement});
      con.STOP();
    }
    run.XINC = suite::section_increment(run.XINC);
  }
}

int kelvane_main(Console& con) {
  return suite::run_program(con, [&] {
    KelvaneRun run;
    kelvane_start(con, run);
    // The section driver.
    const SecgrdInput in{run.SUSF,  run.FILOUT, run.MSHORD, run.ISMAG,  run.ISTYLE, run.mesh,
                         run.model, run.GCELL,  run.XINC,   run.XSTART, run.XEND};
    SecgrdState state;
    SECGRD(con, in, state);
  });
}

int kelvane_main(int argc, char** argv) {
  Console con(std::cin, std::cout, std::cerr, Console::arguments(argc, argv));
  return kelvane_main(con);
}

}  // namespace kelvane
