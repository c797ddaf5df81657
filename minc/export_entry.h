// Shared body of the exported C entry points MINC and GEOROT: arguments by
// reference, each character argument followed by its length by value.
// Included by export_kelvane.cpp and export_torrin.cpp only.
#pragma once

#include <minc_common.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "common/workdir_lock.h"
#include "gridout/georot.h"
#include "minc/engine_variant.h"
#include "minc/minc.h"
#include "minc/status.h"

namespace minc::exported {

// A call from outside holds the working directory for its whole length
// (common/workdir_lock.h). When it has to wait for another process it says
// so once per process on standard error, naming the entry, e.g.
// "MINC: waiting for another run in this directory" (CR LF). Null when the
// lock could not be taken (nothing crosses the C boundary).
inline std::unique_ptr<suite::WorkdirLock> hold_directory(const char* entry) noexcept {
  try {
    return std::make_unique<suite::WorkdirLock>([entry] {
      const std::string line = std::string(entry) + ": " + std::string(suite::kWaitNotice) + "\r\n";
      (void)std::fwrite(line.data(), 1, line.size(), stderr);
      (void)std::fflush(stderr);
    });
  } catch (...) {
    return nullptr;
  }
}

// The status constants of the public header are the engine's codes.
static_assert(MINC_OK == code(MincStatus::Ok));
static_assert(MINC_TOO_MANY_BLOCKS == code(MincStatus::TooManyBlocks));
static_assert(MINC_BAD_DATA_NAME == code(MincStatus::BadDataName));
static_assert(MINC_NO_LAYOUT == code(MincStatus::NoLayout));
static_assert(MINC_NO_DATA_IN_GRID == code(MincStatus::NoDataInGrid));
static_assert(MINC_BAD_CHAIN_RECORD == code(MincStatus::BadChainRecord));
static_assert(MINC_TOO_MANY_POINTS == code(MincStatus::TooManyPoints));
static_assert(MINC_COARSE_OUTSIDE_X == code(MincStatus::CoarseOutsideX));
static_assert(MINC_COARSE_OUTSIDE_Y == code(MincStatus::CoarseOutsideY));
static_assert(MINC_PATCH_TOO_LARGE == code(MincStatus::PatchTooLarge));
static_assert(MINC_BLOCK_BEFORE_PATCH == code(MincStatus::BlockBeforePatch));
static_assert(MINC_BLOCK_BEYOND_PATCH == code(MincStatus::BlockBeyondPatch));
static_assert(MINC_GRID_ALL_NULL == code(MincStatus::GridAllNull));
static_assert(MINC_CELL_DOES_NOT_FIT == code(MincStatus::CellDoesNotFit));
static_assert(MINC_BAND_TALLER_THAN_BLOCK == code(MincStatus::BandTallerThanBlock));
static_assert(MINC_MASK_WIDER_THAN_BUFFER == code(MincStatus::MaskWiderThanBuffer));
static_assert(MINC_NO_HALF_WINDOW == code(MincStatus::NoHalfWindow));
static_assert(MINC_FILE_FAILED == code(MincStatus::FileFailed));
static_assert(MINC_BAD_CHANNEL == code(MincStatus::BadChannel));

// MINC with the cell sizes given (the earlier build passes DELI twice).
// Deliberate: a null reference argument is refused as BadDataName, the status of
// unusable call arguments, instead of being dereferenced.
template <const EngineVariant& V>
void minc_entry(const char* outfil, int32_t outfil_len, const float* xoi, const float* yoi,
                const float* delxi, const float* delyi, const int32_t* nci, const int32_t* nri,
                const float* radiusi, const char* datfil, int32_t datfil_len,
                const int32_t* izchani, const float* dvali, const int32_t* maxchn,
                const int32_t* iglog, const int32_t* nohead, float* datmin, float* datmax,
                const float* grdrot, int32_t* ierr) {
  if (ierr == nullptr) return;
  if (xoi == nullptr || yoi == nullptr || delxi == nullptr || delyi == nullptr || nci == nullptr ||
      nri == nullptr || radiusi == nullptr || izchani == nullptr || dvali == nullptr ||
      maxchn == nullptr || iglog == nullptr || nohead == nullptr || grdrot == nullptr) {
    *ierr = code(MincStatus::BadDataName);
    return;
  }
  const std::unique_ptr<suite::WorkdirLock> held = hold_directory("MINC");
  if (held == nullptr) {
    *ierr = code(MincStatus::FileFailed);
    return;
  }
  *ierr = minc_run(V, {
                          .outfil = outfil,
                          .outfil_len = outfil_len,
                          .xoi = *xoi,
                          .yoi = *yoi,
                          .delxi = *delxi,
                          .delyi = *delyi,
                          .nci = *nci,
                          .nri = *nri,
                          .radiusi = *radiusi,
                          .datfil = datfil,
                          .datfil_len = datfil_len,
                          .izchani = *izchani,
                          .dvali = *dvali,
                          .maxchn = *maxchn,
                          .iglog = *iglog,
                          .nohead = *nohead,
                          .datmin = datmin,
                          .datmax = datmax,
                          .grdrot = *grdrot,
                      });
}

// GEOROT, 28 words. No status: a null argument or a failure inside leaves
// the output unwritten.
template <const EngineVariant& V>
void georot_entry(const char* infile, int32_t infile_len, const char* outfil, int32_t outfil_len,
                  const float* delxi, const float* delyi, const float* xi, const float* yi,
                  const int32_t* nci, const int32_t* nri, const float* delxo, const float* delyo,
                  const float* xo, const float* yo, const int32_t* nco, const int32_t* nro,
                  float* zout, const float* rotang, const float* xornew, const float* yornew,
                  const float* xorold, const float* yorold, const float* xscale,
                  const float* yscale, const int32_t* nohead, const float* dval,
                  const float* datmin, const float* datmax) {
  (void)zout;  // the row is held internally
  const void* args[] = {infile, delxi,  delyi,  xi,     yi,     nci,    nri,    delxo,
                        delyo,  xo,     yo,     nco,    nro,    rotang, xornew, yornew,
                        xorold, yorold, xscale, yscale, nohead, dval,   datmin, datmax};
  for (const void* p : args)
    if (p == nullptr) return;
  const gridout::GeorotArgs a{
      .infile = infile,
      .infile_len = infile_len,
      .outfil = outfil,
      .outfil_len = outfil_len,
      .delxi = *delxi,
      .delyi = *delyi,
      .xi = *xi,
      .yi = *yi,
      .nci = *nci,
      .nri = *nri,
      .delxo = *delxo,
      .delyo = *delyo,
      .xo = *xo,
      .yo = *yo,
      .nco = *nco,
      .nro = *nro,
      .rotang = *rotang,
      .xornew = *xornew,
      .yornew = *yornew,
      .xorold = *xorold,
      .yorold = *yorold,
      .xscale = *xscale,
      .yscale = *yscale,
      .nohead = *nohead,
      .dval = *dval,
      .datmin = *datmin,
      .datmax = *datmax,
  };
  const std::unique_ptr<suite::WorkdirLock> held = hold_directory("GEOROT");
  if (held == nullptr) return;
  try {
    (void)gridout::GEOROT(V.grid, a);
  } catch (...) {
    // Nothing crosses the C boundary.
  }
}

}  // namespace minc::exported
