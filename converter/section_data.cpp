#include "converter/section_data.h"

#include "common/stop.h"

namespace kelvane {

namespace {
constexpr int32_t kUnitData = 11;
constexpr int32_t kUnitText = 12;
}  // namespace

SectionData::SectionData(const std::string& dat_name, const std::string& xyz_name)
    : xyz_(xyz_name, kUnitText), dat_(dat_name, kUnitData) {}

void SectionData::add(float u, float v, float value, std::initializer_list<suite::WriteItem> text) {
  dat_.put(u, v, value);
  xyz_.FREEWR(text);
}

void SectionData::close() {
  // A failure of the text copy is the one reported when both fail.
  xyz_.close();
  dat_.close();
}

}  // namespace kelvane
