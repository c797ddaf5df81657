// Free-format input (FREERD) and output (FREEWR), the fixed-layout fields
// and the text files they work on: one include for all four.
#pragma once

#include "common/fixed_fields.h"
#include "common/freerd.h"
#include "common/freewr.h"
#include "common/text_files.h"
