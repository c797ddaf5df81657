// The inputs, banner and messages that the two section converters, kelvane
// and torrin, share word for word. Each keeps its own order question, usage
// line and the checks only it makes.
#pragma once

#include "common/dialogue.h"

namespace suite::converter {

inline constexpr const char* kBanner[] = {
    " This program reads a Tessel mesh and model file and",
    " converts it to a Corvane grid. The output grids",
    " can be generated along x, y or z coordinates",
};

// Every answer is the first value typed.
inline constexpr Question kMeshQ{1, " Enter name of the mesh file : ", AnswerStyle::kFirstValue};
inline constexpr Question kModelQ{
    2, " Enter name of the inverted model file : ", AnswerStyle::kFirstValue};
inline constexpr Question kStartQ{4, " Enter the start coordinate :", AnswerStyle::kFirstValue};
inline constexpr Question kEndQ{5, " Enter the end coordinate :", AnswerStyle::kFirstValue};
inline constexpr Question kIncQ{6, " Enter the coordinate increment :", AnswerStyle::kFirstValue};
inline constexpr Question kCellQ{7, " Enter the grid cell size :", AnswerStyle::kFirstValue};
inline constexpr Question kOutQ{8,
                                " Enter name of the output data file : ", AnswerStyle::kFirstValue};

inline constexpr const char* kMsgNoFile = " that file does not exist";
inline constexpr const char* kMsgCellSize = " the cell size must be positive";
inline constexpr const char* kMsgZeroIncrement = " the increment value must be non-zero";
inline constexpr const char* kMsgRangeX =
    " The specified x coordinate limits are not within the mesh";
inline constexpr const char* kMsgRangeY =
    " The specified y coordinate limits are not within the mesh";
inline constexpr const char* kMsgRangeZ =
    " The specified z coordinate limits are not within the mesh";
// Deliberate: an increment so small that the section position stops
// advancing in single precision would make the section loop run for ever.
inline constexpr const char* kMsgSectionStall = " the section position stops advancing at";

}  // namespace suite::converter
