/*
 * Turns engine status codes into short English lines, and writes a status to a stream as its
 * number followed by that line. The stream operator builds on describe through the MincStatus
 * overload declared in the header, so both paths give the same text for a code.
 */
#include "minc/status.h"

#include <ostream>

namespace minc {

const char* describe(int32_t ierr) {
  // The enum's underlying type is int32_t, so any ierr can be cast; a value matching no enumerator
  // simply skips every case.
  switch (static_cast<MincStatus>(ierr)) {
    case MincStatus::Ok:
      return "success";
    case MincStatus::TooManyBlocks:
      return "the tiling needs too many blocks";
    case MincStatus::BadDataName:
      return "data file name unusable or data without extent";
    case MincStatus::NoLayout:
      return "no block layout fits";
    case MincStatus::NoDataInGrid:
      return "no data point inside the grid";
    case MincStatus::BadChainRecord:
      return "record chain number out of range";
    case MincStatus::TooManyPoints:
      return "a record holds too many points";
    case MincStatus::CoarseOutsideX:
      return "block leaves the coarse grid along x";
    case MincStatus::CoarseOutsideY:
      return "block leaves the coarse grid along y";
    case MincStatus::PatchTooLarge:
      return "interpolation patch or block too large";
    case MincStatus::BlockBeforePatch:
      return "block starts before the patch";
    case MincStatus::BlockBeyondPatch:
      return "block ends beyond the patch";
    case MincStatus::GridAllNull:
      return "grid holds no value";
    case MincStatus::CellDoesNotFit:
      return "coarse cell does not fit into the patch";
    case MincStatus::BandTallerThanBlock:
      return "tier band taller than a block";
    case MincStatus::MaskWiderThanBuffer:
      return "mask wider than the row buffer";
    case MincStatus::NoHalfWindow:
      return "search window without half width";
    case MincStatus::FileFailed:
      return "a file operation failed";
    case MincStatus::BadChannel:
      return "channel count or channel number out of range";
  }
  // Reached by any code without a case, for example 1 or -3.
  return "unknown status";
}

std::ostream& operator<<(std::ostream& os, MincStatus s) {
  // BadChannel, for example, prints "-1101 (channel count or channel number out of range)".
  return os << code(s) << " (" << describe(s) << ")";
}

}  // namespace minc
