// The section data files of one section: "grddat.dat" (the raw data file of
// common/section_data_file.h) and its text copy "grddat.xyz" (one
// free-format line per point).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/freeformat.h"
#include "common/section_data_file.h"

namespace kelvane {

class SectionData {
 public:
  // Creates or replaces both files; RunFailure when one cannot be created.
  SectionData(const std::string& dat_name, const std::string& xyz_name);
  SectionData(const SectionData&) = delete;
  SectionData& operator=(const SectionData&) = delete;

  // One point: u, v, value into the raw file; `text` (the values of the
  // text line) into the text copy.
  void add(float u, float v, float value, std::initializer_list<suite::WriteItem> text);
  void add(float u, float v, float value) { add(u, v, value, {u, v, value}); }

  [[nodiscard]] int32_t count() const { return dat_.count(); }
  // Flushes and closes both; RunFailure on a write error.
  void close();

 private:
  // The text copy is created first: when neither file can be created, its
  // failure is the one reported.
  suite::TextOutput xyz_;
  suite::SectionDataFile dat_;
};

}  // namespace kelvane
