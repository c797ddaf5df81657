// Section planning shared by the two converters: the walk over the section
// positions, the cell a position falls in, and the grid of a section rounded
// to its cell size. Each converter keeps its own mesh range and index ranges;
// what differs between them is passed in.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>

namespace suite {

// Deliberate: a negative section increment would make the section loop run
// for ever; the converters step by its magnitude.
[[nodiscard]] float section_increment(float xinc);

// The section positions: `start`, then each the previous plus `inc`, while
// the position is at most end + inc/10 (the tenth of a step keeps the last
// position when the running sum lands just beyond `end`).
class SectionPositions {
 public:
  SectionPositions(float start, float end, float inc)
      : start_(start), limit_(end + inc / 10.0f), inc_(inc) {}

  // Deliberate: an increment below the spacing of floats at some position
  // (or one that is not positive) would repeat that position for ever. The
  // first position that no longer advances, when the walk would reach one.
  [[nodiscard]] std::optional<float> stall() const;

  class Iterator {
   public:
    using value_type = float;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(float position, float limit, float inc) : pos_(position), limit_(limit), inc_(inc) {}
    float operator*() const { return pos_; }
    Iterator& operator++() {
      pos_ = pos_ + inc_;
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return !(it.pos_ <= it.limit_);
    }

   private:
    float pos_ = 0.0f, limit_ = 0.0f, inc_ = 0.0f;
  };
  [[nodiscard]] Iterator begin() const { return {start_, limit_, inc_}; }
  [[nodiscard]] std::default_sentinel_t end() const { return {}; }

 private:
  float start_, limit_, inc_;
};

// Cell of coordinate p among ascending boundaries B(1..n+1) (`b` holds them
// from index 0): the smallest 1-based m >= s with p <= B(m+1); a point on a
// boundary takes the lower index. Deliberate: the search is bounded at the
// last cell; 0 when p lies beyond the last boundary.
[[nodiscard]] int32_t locate_cell(std::span<const float> b, float p, int32_t s);

// Layer containing elevation v among the downward boundaries ZNODE(1..n+1):
// the smallest k >= 1 with v >= ZNODE(k+1); a point on a boundary takes the
// upper layer, a point above the top takes layer 1. Deliberate: 0 when v lies
// below the bottom of the mesh.
[[nodiscard]] int32_t locate_layer(std::span<const float> znode, float v);

// floor(a, s): trunc(a/s)*s, less s when that exceeds a.
[[nodiscard]] float grid_floor(float a, float s);
// ceil(a, s): trunc(a/s)*s, plus s when that falls short of a.
[[nodiscard]] float grid_ceil(float a, float s);

// What a node count is when (end - origin)/s is not a number (a mesh whose
// boundaries overflowed, a cell size of zero over an empty span): kelvane
// hands the engine the lowest 32-bit integer, torrin 0.
inline constexpr int32_t kKelvaneCountOfNan = INT32_MIN;
inline constexpr int32_t kTorrinCountOfNan = 0;

// Nodes from `origin` to `end` at spacing s: trunc((end - origin)/s + 1),
// plus 1 when the last node still falls short of `end`. Deliberate: counts
// beyond the 32-bit range saturate (and get no extra node) instead of
// overflowing; a quotient that is not a number gives `count_of_nan`.
[[nodiscard]] int32_t grid_count(float origin, float end, float s, int32_t count_of_nan);

// One axis of a section grid: the first node at or below `low` and the last
// at or above `high` on multiples of s, and the nodes from one to the other.
struct GridAxis {
  float first = 0.0f;
  float last = 0.0f;
  int32_t count = 0;
};
[[nodiscard]] GridAxis grid_axis(float low, float high, float s, int32_t count_of_nan);

}  // namespace suite
