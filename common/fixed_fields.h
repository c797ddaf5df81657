// Fixed-layout fields (A, I, F, E, 1PE, X) and lines made of them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace suite {

// Each field appends exactly its width (asterisks when the
// value does not fit). Rounding is to nearest, halves away from zero, on the
// exact value of the float.

void put_A(std::string& line, std::string_view text);             // unsized text, as passed
void put_A(std::string& line, std::string_view text, int32_t w);  // cut or blank padded to w
void put_I(std::string& line, int32_t v, int32_t w);              // Iw
void put_F(std::string& line, float v, int32_t w, int32_t d);     // Fw.d
void put_E(std::string& line, float v, int32_t w, int32_t d);     // Ew.d   (0.ddddE+xx)
void put_1PE(std::string& line, float v, int32_t w, int32_t d);   // 1PEw.d (d.ddddE+xx)
void put_X(std::string& line, int32_t n);                         // nX

// The same, returning the field.
std::string field_A(std::string_view text, int32_t w);
std::string field_I(int32_t v, int32_t w);
std::string field_F(float v, int32_t w, int32_t d);
std::string field_E(float v, int32_t w, int32_t d);
std::string field_1PE(float v, int32_t w, int32_t d);

// Writes text and CR LF: a line made of fixed-layout fields.
void write_line(std::ostream& out, std::string_view text);

}  // namespace suite
