// One MINC call: the stages from the run log to the grid file, and the
// deletion of the scratch files on every exit path.
#include "minc/minc.h"

#include <array>
#include <cmath>
#include <exception>

#include "common/interrupt.h"
#include "common/namebuf.h"
#include "common/numbers.h"
#include "gridout/geoout.h"
#include "gridout/georot.h"
#include "minc/blanking.h"
#include "minc/coarse.h"
#include "minc/dataload.h"
#include "minc/itercontrol.h"
#include "minc/runlog.h"
#include "minc/scratch.h"
#include "minc/tiling.h"

namespace minc {
namespace {

// Deliberate: grid sides beyond this cannot be laid out by any tiling; they
// are refused before sizes derived from them could overflow.
constexpr int32_t kMaxGridSide = 100000000;

// The clean-up of every call, run on every exit path: close the open
// handles, delete each scratch file whose name buffer is not blank, and
// "~mincrt.tmp" when the grid was rotated. For the whole call the scratch
// names are registered for removal should the program be interrupted
// (registered before any is created, released after they are deleted).
class CallCleanup {
 public:
  explicit CallCleanup(MincContext& ctx)
      : ctx_(ctx), on_interrupt_{suite::RemoveOnInterrupt(kGridName),
                                 suite::RemoveOnInterrupt(kMaskName),
                                 suite::RemoveOnInterrupt(kRandName),
                                 suite::RemoveOnInterrupt(kSubgName),
                                 suite::RemoveOnInterrupt(kTempName),
                                 suite::RemoveOnInterrupt(kRotName)} {}
  CallCleanup(const CallCleanup&) = delete;
  CallCleanup& operator=(const CallCleanup&) = delete;
  ~CallCleanup() { (void)finish(); }

  // Returns false when closing the run log failed (the only file left
  // behind besides the grid, which GEOOUT closes itself).
  bool finish() {
    if (done_) return true;
    done_ = true;
    IODEV& d = ctx_.iodev;
    MINCOWN& o = ctx_.own;
    for (WordFile* f : {&d.IGRID, &d.IMASK, &d.LURAND, &d.ISUBG, &d.ITEMP, &d.IDATA})
      (void)f->close();
    const bool log_ok = o.ILOGF.close() && !o.ILOGF.failed();
    for (NameBuf* b : {&o.FGRID, &o.FMASK, &o.FRAND, &o.FSUBG, &o.FTEMP}) {
      if (!name_blank(*b)) (void)delete_file(name_of(*b));
    }
    if (o.ROTATED) (void)delete_file(kRotName);
    return log_ok;
  }

 private:
  MincContext& ctx_;
  bool done_ = false;
  std::array<suite::RemoveOnInterrupt, 6> on_interrupt_;
};

// Deliberate: every file operation is checked; a failure ends the call with
// FileFailed. The files keep their failure, so one look after a stage covers
// all of its operations. Buffered writes are pushed out first, so that their
// failure shows here.
bool files_ok(MincContext& ctx) {
  IODEV& d = ctx.iodev;
  bool ok = true;
  for (WordFile* f :
       {&d.IGRID, &d.IMASK, &d.LURAND, &d.ISUBG, &d.ITEMP, &d.IDATA, &ctx.own.ILOGF}) {
    if (f->is_open()) (void)f->flush();
    if (f->failed()) ok = false;
  }
  return ok;
}

// FileFailed when a file operation failed on the way, else `s`.
MincStatus checked(MincContext& ctx, MincStatus s) {
  return files_ok(ctx) ? s : MincStatus::FileFailed;
}

// The stages of one MINC call in their order. Each returns Ok to go on, or
// the status that ends the call; what a stage leaves for a later one is kept
// in the context or in the members below.
template <const EngineVariant& V>
class CallSequence {
 public:
  CallSequence(MincContext& ctx, const MincArgs& a) : ctx_(ctx), a_(a) {}

  MincStatus run() {
    MincStatus s = log_and_parameters();
    if (s == MincStatus::Ok) s = rotation_and_computation_grid();
    if (s == MincStatus::Ok) s = half_window_and_layout_check();
    if (s == MincStatus::Ok) s = grid_and_mask_files();
    if (s == MincStatus::Ok) s = tiling();
    if (s == MincStatus::Ok) s = data_loading();
    if (s == MincStatus::Ok) s = coarse_grid();
    if (s == MincStatus::Ok) s = block_solves();
    if (s == MincStatus::Ok) s = blanking_and_writing();
    if (s == MincStatus::Ok) s = rotated_output();
    return s;
  }

 private:
  // Keeps the arguments for the log lines, the writer and GEOROT, writes the
  // parameter lines of the run log and sets the engine's parameters.
  MincStatus log_and_parameters() {
    NLPARM& nl = ctx_.nlparm;
    GPARM& g = ctx_.gparm;
    MINCOWN& o = ctx_.own;
    o.XOI = a_.xoi;
    o.YOI = a_.yoi;
    o.DELXI = a_.delxi;
    o.DELYI = V.one_cell_size ? a_.delxi : a_.delyi;
    o.NCI = a_.nci;
    o.NRI = a_.nri;
    o.RADIUSI = a_.radiusi;
    o.DVALI = a_.dvali;
    o.GRDROT = a_.grdrot;
    o.IZCHANI = a_.izchani;
    o.MAXCHN = a_.maxchn;
    o.IGLOG = a_.iglog;
    o.NOHEAD = a_.nohead;
    o.DATMIN = a_.datmin != nullptr ? *a_.datmin : 0.0f;
    o.DATMAX = a_.datmax != nullptr ? *a_.datmax : 0.0f;

    if (!create_named(o.ILOGF, o.FLOGF, kLogName)) return MincStatus::FileFailed;
    log_parameters(o.ILOGF, V, ctx_);
    if (!files_ok(ctx_)) return MincStatus::FileFailed;

    // Cell units: the x spacing is 1; the radius is counted in x cells.
    g.SCALE = o.DELXI;
    g.SCALEY = o.DELYI;
    nl.DEL = 1.0f;
    ctx_.fmt.IZCHAN = a_.izchani;
    nl.RADIUS = a_.radiusi / o.DELXI;
    g.DVAL = a_.dvali;
    g.SLOPE = 1.0f / V.block_slope;  // 0.1 (1.0 in the earlier build)
    nl.NPMIN = 1;
    g.LAPOVR = 10;
    g.NIM = V.nim;
    g.EPSM = 0.0f;
    g.ROTANG = a_.grdrot;
    o.NZ = a_.maxchn;
    // Deliberate: a record of more values than ZA holds, or a channel outside
    // the record, is refused instead of overrunning ZA.
    if (a_.maxchn < 1 || a_.maxchn > kZaSize || a_.izchani < 1 || a_.izchani > a_.maxchn)
      return MincStatus::BadChannel;
    return MincStatus::Ok;
  }

  // The lattice rotation and the computation grid: the requested grid when
  // it is not rotated, else a grid in rotated cell units around the extent of
  // the usable data.
  MincStatus rotation_and_computation_grid() {
    NLPARM& nl = ctx_.nlparm;
    GPARM& g = ctx_.gparm;
    MINCOWN& o = ctx_.own;
    int32_t nc_grid = 0;
    int32_t nr_grid = 0;
    g.ROTANG = normalise_rotation(a_.grdrot);
    if (g.ROTANG == 0.0f) {
      g.SROT = 0.0f;
      g.CROT = 1.0f;
      nl.XO = a_.xoi / o.DELXI;
      nl.YO = a_.yoi / o.DELYI;
      nc_grid = a_.nci;
      nr_grid = a_.nri;
    } else {
      o.ROTATED = true;
      g.XORIG = static_cast<float>(a_.nci) * o.DELXI / 2.0f + a_.xoi;
      g.YORIG = static_cast<float>(a_.nri) * o.DELYI / 2.0f + a_.yoi;
      const float ang = g.ROTANG * suite::kPi / 180.0f;
      g.SROT = std::sin(ang);
      g.CROT = std::cos(ang);
      std::string dname;
      if (!data_name(a_.datfil, a_.datfil_len, true, dname)) return MincStatus::BadDataName;
      // Deliberate: the data file is only read, so it is opened for reading only.
      WordFile& idata = ctx_.iodev.IDATA;
      if (!idata.open(dname, WordFile::Mode::Read)) return MincStatus::FileFailed;
      float xmin = 0.0f, xmax = 0.0f, ymin = 0.0f, ymax = 0.0f;
      RNGDAT(V, ctx_, idata, o.ZA, a_.maxchn, a_.iglog, xmin, xmax, ymin, ymax);
      const bool read_ok = !idata.failed();
      (void)idata.close();
      if (!read_ok) return MincStatus::FileFailed;
      if (!(xmin < xmax && ymin < ymax)) return MincStatus::BadDataName;
      // Deliberate: an extent too wide for any layout is refused before the
      // integer conversions below could overflow.
      constexpr float kMaxExtent = 1.0e8f;
      if (!(std::fabs(xmin) < kMaxExtent && std::fabs(xmax) < kMaxExtent &&
            std::fabs(ymin) < kMaxExtent && std::fabs(ymax) < kMaxExtent))
        return MincStatus::NoLayout;
      nl.XO = static_cast<float>(static_cast<int32_t>(xmin) - 1);
      nl.YO = static_cast<float>(static_cast<int32_t>(ymin) - 1);
      xmax = xmax + 1.0f;
      ymax = ymax + 1.0f;
      nc_grid = static_cast<int32_t>(std::lround(xmax - nl.XO)) + 1;
      nr_grid = static_cast<int32_t>(std::lround(ymax - nl.YO)) + 1;
    }

    if (g.SLOPE != 0.0f) g.SLOPE = 1.0f / std::fabs(g.SLOPE);
    if (nl.RADIUS < 0.0f) nl.RADIUS = 0.0f;
    nl.NCO = nc_grid;
    nl.NRO = nr_grid;
    // Deliberate: a grid without columns or rows (or absurdly large) has no layout.
    if (nl.NCO < 1 || nl.NRO < 1 || nl.NCO > kMaxGridSide || nl.NRO > kMaxGridSide)
      return MincStatus::NoLayout;
    g.MXC = nl.NCO + 4;
    g.MXR = nl.NRO + 4;
    return MincStatus::Ok;
  }

  // The half window of the search radius (reduced to what the work area
  // holds) and its log lines. The block layout depends only on the grid
  // size; it is tried here already, so that a call bound to find no usable
  // layout does not first fill a mask file it will never use.
  MincStatus half_window_and_layout_check() {
    const NLPARM& nl = ctx_.nlparm;
    const GPARM& g = ctx_.gparm;
    MINCOWN& o = ctx_.own;
    const HalfWindow hw = half_window(nl.RADIUS, nl.DEL, nl.NCO, V.work_words);
    ctx_.qparm.IHWIND = hw.ihwind;
    o.IWIND = hw.iwind;
    o.NREQ = hw.nreq;
    o.RADMAX = hw.radmax;
    log_int(o.ILOGF, V, " half window ", hw.ihwind);
    if (o.RADMAX > 0.0f) log_real(o.ILOGF, V, " radius used ", o.RADMAX, 12, 3);

    int32_t nc = 0, nr = 0, nsec = 0, ntier = 0;
    layout_usable_ = PRTISH(V, g.MXC, g.MXR, nc, nr, nsec, ntier, g.LAPOVR) == MincStatus::Ok &&
                     static_cast<int64_t>(nsec) * ntier <= V.max_blocks;
    return MincStatus::Ok;
  }

  // "~mincgr.tmp" for the grid rows and, with a search window, the mask grid
  // "~mincms.tmp" bordered by the half window, with its log lines.
  MincStatus grid_and_mask_files() {
    const NLPARM& nl = ctx_.nlparm;
    QPARM& q = ctx_.qparm;
    MINCOWN& o = ctx_.own;
    if (!create_named(ctx_.iodev.IGRID, o.FGRID, kGridName)) return MincStatus::FileFailed;
    if (q.IHWIND > 0) {
      o.IWIND = 2 * q.IHWIND + 1;
      q.MXCQ = nl.NCO + 2 * q.IHWIND;
      q.MXRQ = nl.NRO + 2 * q.IHWIND;
      o.XO2 = nl.XO - static_cast<float>(q.IHWIND) * nl.DEL;
      o.YO2 = nl.YO - static_cast<float>(q.IHWIND) * nl.DEL;
      ctx_.iorecl.IMLEN = std::max(q.MXCQ + 1, 30);
      if (layout_usable_ &&
          !prefill_mask(ctx_.iodev.IMASK, o.FMASK, q.MXCQ, q.MXRQ, o.XO2, nl.DEL, o.YO2))
        return MincStatus::FileFailed;
      log_int(o.ILOGF, V, " total columns ", q.MXCQ);
      log_int(o.ILOGF, V, " total rows ", q.MXRQ);
    }
    return checked(ctx_, MincStatus::Ok);
  }

  // The block layout, its log lines and the sizes derived from it.
  MincStatus tiling() {
    const NLPARM& nl = ctx_.nlparm;
    GPARM& g = ctx_.gparm;
    const QPARM& q = ctx_.qparm;
    MINCOWN& o = ctx_.own;
    const MincStatus laid_out = PRTISH(V, g.MXC, g.MXR, g.NC, g.NR, g.NSEC, g.NTIER, g.LAPOVR);
    if (laid_out != MincStatus::Ok) return laid_out;
    log_int(o.ILOGF, V, " number tiers ", g.NTIER);
    log_int(o.ILOGF, V, " sections/tier ", g.NSEC);
    log_int(o.ILOGF, V, " columns/block ", g.NC);
    log_int(o.ILOGF, V, " rows/block ", g.NR);
    if (!files_ok(ctx_)) return MincStatus::FileFailed;
    if constexpr (V.reopen_log) {
      // The earlier build's iteration control reopens the log for each line.
      if (!o.ILOGF.close()) return MincStatus::FileFailed;
    }
    const int32_t blocks = g.NTIER * g.NSEC;
    if (blocks > V.max_blocks) return MincStatus::TooManyBlocks;
    o.NPB3 = npb3_for(V, blocks);
    if (blocks == 1) g.LAPOVR = 1;
    o.XO2 = nl.XO - 2.0f * nl.DEL;
    o.YO2 = nl.YO - 2.0f * nl.DEL;
    if (q.IHWIND > 0) o.MAXBUF = (V.work_words - (2 * (q.MXRQ + q.MXCQ) + q.MXCQ)) / 2;
    return MincStatus::Ok;
  }

  // The data points sorted into per-block record chains of "~mincir.tmp",
  // and "~mincsb.tmp" made ready for the solved blocks.
  MincStatus data_loading() {
    const GPARM& g = ctx_.gparm;
    IODEV& dev = ctx_.iodev;
    IORECL& rec = ctx_.iorecl;
    MINCOWN& o = ctx_.own;
    if (!create_named(dev.LURAND, o.FRAND, kRandName)) return MincStatus::FileFailed;
    rec.IRLEN = o.NPB3 + 2;
    std::string dname;
    if (!data_name(a_.datfil, a_.datfil_len, V.grid.nul_only_names, dname))
      return MincStatus::BadDataName;
    if (!dev.IDATA.open(dname, WordFile::Mode::Read)) return MincStatus::FileFailed;
    const MincStatus sorted = SEQDAT(V, ctx_, dev.IDATA, dev.LURAND, ctx_.nlparm.DEL, o.XO2, o.YO2,
                                     o.NPB3, o.ZA, a_.maxchn, a_.iglog);
    const bool read_ok = !dev.IDATA.failed();
    (void)dev.IDATA.close();
    if (!read_ok) return MincStatus::FileFailed;
    if (const MincStatus s = checked(ctx_, sorted); s != MincStatus::Ok) return s;

    rec.ISLEN = g.NC * g.NR;
    if (!prefill_subgrids(dev.ISUBG, o.FSUBG, g.NSEC, rec.ISLEN, ctx_.qparm.IHWIND != 0))
      return MincStatus::FileFailed;
    return MincStatus::Ok;
  }

  // The coarse grid over the whole block grid, from all points.
  MincStatus coarse_grid() {
    const MincStatus s = REJONL<V>(ctx_, ctx_.own.XO2, ctx_.own.YO2, ctx_.nlparm.DEL, a_.iglog,
                                   ctx_.datai.XYZ, ctx_.own.NPB3);
    return s == MincStatus::Ok ? s : checked(ctx_, s);
  }

  // Every block solved, tier by tier, with its iteration line; each tier
  // assembled into grid rows (and mask rows).
  MincStatus block_solves() {
    const NLPARM& nl = ctx_.nlparm;
    const GPARM& g = ctx_.gparm;
    IODEV& dev = ctx_.iodev;
    const MincStatus s = PCONTL<V>(ctx_, nl.NCO, nl.NRO, g.NC * g.NR, ctx_.array.work(),
                                   ctx_.own.NPB3, ctx_.datai.XYZ);
    if (s != MincStatus::Ok) return checked(ctx_, s);
    if (!files_ok(ctx_)) return MincStatus::FileFailed;
    if (!dev.ISUBG.close() || !dev.LURAND.close()) return MincStatus::FileFailed;
    return MincStatus::Ok;
  }

  // The output name, the blanking of nodes beyond the search radius (with a
  // search window) and the grid file written by GEOOUT; a rotated grid is
  // written to "~mincrt.tmp" first.
  MincStatus blanking_and_writing() {
    const NLPARM& nl = ctx_.nlparm;
    const GPARM& g = ctx_.gparm;
    IODEV& dev = ctx_.iodev;
    MINCOWN& o = ctx_.own;
    output_name(a_.outfil, a_.outfil_len, V.grid.nul_only_names, o.GRDOUT);
    if (o.ROTATED) {
      o.GRDFIN = o.GRDOUT;
      suite::fill_name_buffer(o.GRDOUT, kRotName);
    } else {
      o.GRDFIN.fill(' ');
    }

    wxo_ = nl.XO * o.DELXI;
    wyo_ = nl.YO * o.DELYI;
    datmin_ = o.DATMIN;
    datmax_ = o.DATMAX;
    float* work = ctx_.array.work();
    bool written = false;
    if (ctx_.qparm.IHWIND != 0) {
      // RADREM, RADMSK, RADCLP on the mask; TEMPLAT writes the blanked rows
      // of "~mincgr.tmp" to "~minctm.tmp" (ITEMP); the mask file is closed.
      const MincStatus s = blank_beyond_radius(ctx_, V);
      if (s != MincStatus::Ok) return checked(ctx_, s);
      if (!files_ok(ctx_)) return MincStatus::FileFailed;
      written = gridout::GEOOUT<V.grid>(&dev.ITEMP, o.GRDOUT.data(), kOutNameLen, work, nl.NCO,
                                        nl.NRO, work, wxo_, wyo_, o.DELXI, o.DELYI, a_.iglog,
                                        a_.nohead, g.DVAL, datmin_, datmax_);
      if (!dev.ITEMP.close()) written = false;
    } else {
      dev.IGRID.seek(0);
      written = gridout::GEOOUT<V.grid>(&dev.IGRID, o.GRDOUT.data(), kOutNameLen, work, nl.NCO,
                                        nl.NRO, work, wxo_, wyo_, o.DELXI, o.DELYI, a_.iglog,
                                        a_.nohead, g.DVAL, datmin_, datmax_);
    }
    if (a_.datmin != nullptr) *a_.datmin = datmin_;
    if (a_.datmax != nullptr) *a_.datmax = datmax_;
    if (!written || !files_ok(ctx_)) return MincStatus::FileFailed;
    if (!dev.IGRID.close()) return MincStatus::FileFailed;
    return MincStatus::Ok;
  }

  // A rotated lattice: "~mincrt.tmp" resampled onto the requested grid.
  MincStatus rotated_output() {
    const NLPARM& nl = ctx_.nlparm;
    const GPARM& g = ctx_.gparm;
    const MINCOWN& o = ctx_.own;
    if (!o.ROTATED) return MincStatus::Ok;
    const gridout::GeorotArgs r{
        .infile = o.GRDOUT.data(),
        .infile_len = kOutNameLen,
        .outfil = o.GRDFIN.data(),
        .outfil_len = kOutNameLen,
        .delxi = o.DELXI,
        .delyi = o.DELYI,
        .xi = wxo_,
        .yi = wyo_,
        .nci = nl.NCO,
        .nri = nl.NRO,
        .delxo = o.DELXI,
        .delyo = o.DELYI,
        .xo = o.XOI,
        .yo = o.YOI,
        .nco = o.NCI,
        .nro = o.NRI,
        .rotang = g.ROTANG,
        .xornew = g.XORIG,
        .yornew = g.YORIG,
        .xorold = 0.0f,
        .yorold = 0.0f,
        .xscale = 1.0f,
        .yscale = 1.0f,
        .nohead = a_.nohead,
        .dval = g.DVAL,
        // The range GEOOUT found in the rotated grid goes into the final header.
        .datmin = datmin_,
        .datmax = datmax_,
    };
    return gridout::GEOROT(V.grid, r) ? MincStatus::Ok : MincStatus::FileFailed;
  }

  MincContext& ctx_;
  const MincArgs& a_;
  bool layout_usable_ = false;           // the layout check found a layout within the block limit
  float wxo_ = 0.0f, wyo_ = 0.0f;        // origin of the computed grid, world units
  float datmin_ = 0.0f, datmax_ = 0.0f;  // range of the written grid
};

// One call with the engine of variant V: a fresh context, the stages, and
// the clean-up on every exit path (handles closed, scratch files deleted).
template <const EngineVariant& V>
MincStatus run_variant(const MincArgs& args) {
  MincContext& ctx = context<V>();
  MincStatus status = MincStatus::Ok;
  try {
    reset_for_call(ctx);
    CallCleanup cleanup(ctx);
    try {
      status = CallSequence<V>(ctx, args).run();
    } catch (const std::exception&) {
      status = MincStatus::FileFailed;
    }
    if (!cleanup.finish() && status == MincStatus::Ok) status = MincStatus::FileFailed;
  } catch (...) {
    status = MincStatus::FileFailed;
  }
  return status;
}

}  // namespace

float normalise_rotation(float grdrot) {
  float r = std::fmod(grdrot, 360.0f);
  if (r > 180.0f) r = r - 180.0f;
  if (r < -180.0f) r = r + 180.0f;
  if (r > 90.0f) r = r - 90.0f;
  if (r < -90.0f) r = r + 90.0f;
  if (r > 45.0f) r = r - 90.0f;
  if (r < -45.0f) r = r + 90.0f;
  if (std::fabs(r) < 2.0f) r = 0.0f;
  return r;
}

bool data_name(const char* buf, int32_t len, bool nul_only, std::string& name) {
  const std::string_view view = buf != nullptr && len > 0
                                    ? std::string_view(buf, static_cast<size_t>(len))
                                    : std::string_view{};
  name = suite::buffer_name(view, nul_only);
  return !name.empty();
}

void output_name(const char* buf, int32_t len, bool nul_only, std::array<char, kOutNameLen>& out) {
  std::string name;
  if (!data_name(buf, len, nul_only, name)) name = gridout::kDefaultGridName;
  suite::fill_name_buffer(out, name);
}

int32_t minc_run(const EngineVariant& v, const MincArgs& args) {
  return code(&v == &kTorrinEngine ? run_variant<kTorrinEngine>(args)
                                   : run_variant<kKelvaneEngine>(args));
}

}  // namespace minc
