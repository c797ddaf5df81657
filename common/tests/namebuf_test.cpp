#include "common/namebuf.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace std::string_literals;

// One buffer read three ways: the name by the length rule (NUL-ended or
// blank padded), the name when only a NUL may end it, and the plain text.
struct ReadCase {
  const char* name;
  std::string buf;
  std::string padded_ok;
  std::string nul_only;
  std::string text;
};

class NameBufferRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NameBufferRead, NameAndText) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(suite::buffer_name(c.buf, false), c.padded_ok);
  EXPECT_EQ(suite::buffer_name(c.buf, true), c.nul_only);
  EXPECT_EQ(suite::buffer_text(c.buf), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, NameBufferRead,
    ::testing::Values(ReadCase{"nul_ends_the_name", "abc\0xyz  "s, "abc", "abc", "abc"},
                      ReadCase{"blanks_before_the_nul_belong_to_it", "ab \0  "s, "ab ", "ab ",
                               "ab "},
                      ReadCase{"one_character_before_a_nul", "a\0  "s, "a", "a", "a"},
                      ReadCase{"blank_padded", "abc.grd     ", "abc.grd", "", "abc.grd"},
                      ReadCase{"two_characters", "ab", "ab", "", "ab"},
                      ReadCase{"one_character_padded", "a     ", "", "", "a"},
                      ReadCase{"all_blank", std::string(80, ' '), "", "", ""},
                      ReadCase{"nul_first", "\0abc"s, "", "", ""},
                      ReadCase{"empty", "", "", "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(NameBufferWrite, NameNulAndBlanks) {
  EXPECT_EQ(suite::name_buffer("sect_1.grd"), "sect_1.grd\0"s + std::string(69, ' '));
  EXPECT_EQ(suite::name_buffer("ab", 4), "ab\0 "s);
  // Deliberate: a name too long for the buffer widens it and keeps its NUL.
  const std::string long_name(80, 'n');
  EXPECT_EQ(suite::name_buffer(long_name), long_name + '\0');
}

TEST(NameBufferWrite, FixedBufferKeepsRoomForTheNul) {
  std::array<char, 6> buf{};
  suite::fill_name_buffer(buf, "ab");
  EXPECT_EQ(std::string(buf.data(), buf.size()), "ab\0   "s);
  suite::fill_name_buffer(buf, "abcdefgh");
  EXPECT_EQ(std::string(buf.data(), buf.size()), "abcde\0"s);
  EXPECT_EQ(suite::buffer_name({buf.data(), buf.size()}, true), "abcde");
}

}  // namespace
