// The exported entry points, loaded from the shared libraries with dlopen:
// the C argument lists reach the engine unchanged, so a call through them
// writes the same bytes as a direct call of the engine.
#include <dlfcn.h>
#include <gtest/gtest.h>

// Both libraries are loaded here, so the headers give only the function
// types, not the two conflicting declarations of MINC.
#define MINC_NO_PROTOTYPES
#include <minc.h>
#include <minc_torrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gridout/georot.h"
#include "minc/minc.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::read_bytes;
using suite_test::write_floats;

using MincKelvane = minc_kelvane_fn*;
using MincTorrin = minc_torrin_fn*;
using Georot = minc_georot_fn*;

// Owns one dlopen handle for a test's lifetime. RTLD_NOW resolves every symbol at load time, so an
// unresolved dependency shows up as a failed load. RTLD_LOCAL keeps the two libraries' MINC
// symbols apart. Copying is deleted, so the handle is closed exactly once.
class Library {
 public:
  // A failed dlopen leaves h_ null; callers check loaded() and print dlerror() for the reason.
  explicit Library(const char* path) : h_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    // There is nothing to release after a failed load, so dlclose is skipped then.
    if (h_ != nullptr) dlclose(h_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool loaded() const { return h_ != nullptr; }
  // The symbol address is cast to F without any check of its type. The tests assert the result is
  // not null before calling through it.
  template <typename F>
  F get(const char* name) const {
    return reinterpret_cast<F>(dlsym(h_, name));
  }

 private:
  void* h_;
};

// Builds the 80-character name field the entry points take: blanks with the name and its NUL
// copied over the start. For example, "pts.dat" fills bytes 0 to 7 and bytes 8 to 79 stay spaces.
// Names must be shorter than 80 characters.
std::vector<char> name_buf(const char* name) {
  std::vector<char> b(80, ' ');
  std::memcpy(b.data(), name, std::strlen(name) + 1);
  return b;
}

// Writes 300 x, y, z float triples to pts.dat. The fixed seed 5 gives the library call and the
// direct call the same points. x spans 300 to 790 and y spans -200 to 190, exactly the extent of
// the 50 x 40 grid, whose last node is at 300 + 49*10 = 790, -200 + 39*10 = 190.
void write_points() {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> rec;
  for (int k = 0; k < 300; ++k) {
    const float x = 300.0f + 490.0f * u(rng), y = -200.0f + 390.0f * u(rng);
    rec.insert(rec.end(), {x, y, 5.0f + std::sin(x / 60.0f) + 0.01f * y});
  }
  write_floats("pts.dat", rec);
}

struct Case {
  float radius, grdrot;
  int32_t iglog;
};
// Covers radius 0 without rotation, radius 35 with iglog 2, and radius 25 on a grid rotated by 30.
const Case kCases[] = {{0.0f, 0.0f, 1}, {35.0f, 0.0f, 2}, {25.0f, 30.0f, 1}};

// The grid of every call: 50 x 40 nodes of 10 units from (300, -200).
constexpr float kXo = 300.0f, kYo = -200.0f, kCell = 10.0f, kDval = -99999.0f;
// These are passed by address to the C entry points, so they must be objects rather than literals.
constexpr int32_t kNc = 50, kNr = 40, kChan = 1, kMaxchn = 1;

// A direct call of the engine with the same arguments, for comparison.
std::vector<unsigned char> direct(const minc::EngineVariant& v, const Case& c, int32_t nohead) {
  const std::vector<char> out = name_buf("direct.grd"), dat = name_buf("pts.dat");
  float dmin = 0.0f, dmax = 0.0f;
  // A nonzero result fails the case but still returns whatever direct.grd holds, which is empty if
  // no file was written.
  EXPECT_EQ(minc::minc_run(v, {.outfil = out.data(),
                               .outfil_len = 80,
                               .xoi = kXo,
                               .yoi = kYo,
                               .delxi = kCell,
                               .delyi = kCell,
                               .nci = kNc,
                               .nri = kNr,
                               .radiusi = c.radius,
                               .datfil = dat.data(),
                               .datfil_len = 80,
                               .izchani = kChan,
                               .dvali = kDval,
                               .maxchn = kMaxchn,
                               .iglog = c.iglog,
                               .nohead = nohead,
                               .datmin = &dmin,
                               .datmax = &dmax,
                               .grdrot = c.grdrot}),
            0);
  return read_bytes("direct.grd");
}

// The library's MINC writing "lib.grd" from "pts.dat"; returns IERR.
int32_t call_kelvane(const Library& lib, const Case& c, int32_t nohead, float& dmin, float& dmax) {
  const std::vector<char> out = name_buf("lib.grd"), dat = name_buf("pts.dat");
  // Preset so that a call leaving IERR untouched reports 99 rather than an uninitialised value.
  int32_t ierr = 99;
  // Every argument except the two name lengths goes by address. This list takes separate x and y
  // cell sizes, both kCell here. dmin and dmax receive the data range.
  lib.get<MincKelvane>("MINC")(out.data(), 80, &kXo, &kYo, &kCell, &kCell, &kNc, &kNr, &c.radius,
                               dat.data(), 80, &kChan, &kDval, &kMaxchn, &c.iglog, &nohead, &dmin,
                               &dmax, &c.grdrot, &ierr);
  return ierr;
}
// torrin's MINC takes one cell size.
int32_t call_torrin(const Library& lib, const Case& c, int32_t nohead, float& dmin, float& dmax) {
  const std::vector<char> out = name_buf("lib.grd"), dat = name_buf("pts.dat");
  int32_t ierr = 99;
  // Same order as the kelvane list, but with a single cell size after the origin, so it is one
  // argument shorter.
  lib.get<MincTorrin>("MINC")(out.data(), 80, &kXo, &kYo, &kCell, &kNc, &kNr, &c.radius, dat.data(),
                              80, &kChan, &kDval, &kMaxchn, &c.iglog, &nohead, &dmin, &dmax,
                              &c.grdrot, &ierr);
  return ierr;
}

// One library under test: its test-name suffix, shared-library path, the engine the direct call
// uses, its nohead, and the adapter for its argument list.
struct LibraryCase {
  const char* name;
  const char* path;
  const minc::EngineVariant* variant;
  int32_t nohead;  // a header and rows as each build writes them by default
  int32_t (*call)(const Library&, const Case&, int32_t, float&, float&);
};

// Lets gtest print the parameter by name instead of as raw bytes.
void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }

class LibraryMinc : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryMinc, WritesTheEngineGrid) {
  const LibraryCase& p = GetParam();
  Library lib(p.path);
  ASSERT_TRUE(lib.loaded()) << dlerror();
  // Both exports must resolve before any call is made.
  ASSERT_NE(lib.get<void*>("MINC"), nullptr);
  ASSERT_NE(lib.get<void*>("GEOROT"), nullptr);
  for (const Case& c : kCases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius) + " rotation " + std::to_string(c.grdrot));
    // Each case runs in its own TempDir, so pts.dat and the grids are written there.
    suite_test::TempDir box{"exports", suite_test::kEnter};
    write_points();
    float dmin = 0.0f, dmax = 0.0f;
    // ASSERT ends this parameter at the first case whose IERR is not MINC_OK.
    ASSERT_EQ(p.call(lib, c, p.nohead, dmin, dmax), MINC_OK);
    const auto via_lib = read_bytes("lib.grd");
    // A 512-byte header plus one 4-byte word per node: 512 + 4*50*40 = 8512 bytes. Both parameter
    // sets expect this size, whichever nohead they use.
    EXPECT_EQ(via_lib.size(), 512u + 4u * kNc * kNr);
    // lib.grd has already been read, so direct() writes its own file in the same directory and the
    // two byte vectors are compared.
    EXPECT_EQ(via_lib, direct(*p.variant, c, p.nohead));
    // Both values start at 0, so dmin < dmax shows the range was written back through the
    // pointers.
    EXPECT_LT(dmin, dmax);
  }
}

// Names the tests after LibraryCase::name, e.g. Libraries/LibraryMinc.WritesTheEngineGrid/kelvane.
INSTANTIATE_TEST_SUITE_P(Libraries, LibraryMinc,
                         ::testing::Values(LibraryCase{"kelvane", MINC_LIB, &minc::kKelvaneEngine,
                                                       1, call_kelvane},
                                           LibraryCase{"torrin_one_cell_size", MINC_TORRIN_LIB,
                                                       &minc::kTorrinEngine, 0, call_torrin}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MincExports, GeorotThroughTheLibrary) {
  Library lib(MINC_LIB);
  ASSERT_TRUE(lib.loaded()) << dlerror();
  const auto georot = lib.get<Georot>("GEOROT");
  ASSERT_NE(georot, nullptr);
  suite_test::TempDir box{"exports", suite_test::kEnter};
  // The input grid is a 512-byte blank header with the 32-bit value 1 at byte 16, followed by 6*5
  // = 30 node values 0, 1.5, ..., 43.5. Those end values are the lo and hi passed later as the
  // data range.
  std::vector<char> in(512, ' ');
  const int32_t code = 1;
  std::memcpy(in.data() + 16, &code, 4);
  for (int k = 0; k < 6 * 5; ++k) {
    const float v = static_cast<float>(k) * 1.5f;
    const char* p = reinterpret_cast<const char*>(&v);
    in.insert(in.end(), p, p + 4);
  }
  // Repacks the bytes as floats so write_floats writes them unchanged: 512 + 120 = 632 bytes is
  // exactly 158 words.
  std::vector<float> words(in.size() / 4);
  std::memcpy(words.data(), in.data(), in.size());
  write_floats("in.grd", words);

  const std::vector<char> inname = name_buf("in.grd"), outname = name_buf("lib.grd");
  // The output grid has 9 x 8 nodes spaced 0.7, origin (-0.5, 0.2), rotation 25 and new origin
  // (2.5, 2.0). The same values go to the direct call.
  const float d = 1.0f, xi = 0.0f, yi = 0.0f, dxo = 0.7f, xo = -0.5f, yo = 0.2f, rot = 25.0f;
  const float cx = 2.5f, cy = 2.0f, zero = 0.0f, one = 1.0f, dval = -1.0f, lo = 0.0f, hi = 43.5f;
  const int32_t nci = 6, nri = 5, nco = 9, nro = 8, nohead = 1;
  std::vector<float> zout(9);
  georot(inname.data(), 80, outname.data(), 80, &d, &d, &xi, &yi, &nci, &nri, &dxo, &dxo, &xo, &yo,
         &nco, &nro, zout.data(), &rot, &cx, &cy, &zero, &zero, &one, &one, &nohead, &dval, &lo,
         &hi);

  // The name lengths count the NUL: "in.grd" is 6 characters, so 7; "direct.grd" is 10, so 11.
  const gridout::GeorotArgs a{.infile = "in.grd",
                              .infile_len = 7,
                              .outfil = "direct.grd",
                              .outfil_len = 11,
                              .nci = nci,
                              .nri = nri,
                              .delxo = dxo,
                              .delyo = dxo,
                              .xo = xo,
                              .yo = yo,
                              .nco = nco,
                              .nro = nro,
                              .rotang = rot,
                              .xornew = cx,
                              .yornew = cy,
                              .datmin = lo,
                              .datmax = hi};
  ASSERT_TRUE(gridout::GEOROT(gridout::kKelvaneGrid, a));
  const auto via_lib = read_bytes("lib.grd");
  // 512 + 4*(9*8) = 800 bytes.
  EXPECT_EQ(via_lib.size(), 512u + 4u * 72u);
  EXPECT_EQ(via_lib, read_bytes("direct.grd"));
}

TEST(MincExports, MissingArgumentsAreRefused) {
  Library lib(MINC_LIB);
  ASSERT_TRUE(lib.loaded()) << dlerror();
  const auto minc = lib.get<MincKelvane>("MINC");
  ASSERT_NE(minc, nullptr);
  suite_test::TempDir box{"exports", suite_test::kEnter};
  const float f = 1.0f;
  const int32_t n = 10;
  int32_t ierr = 99;
  // With nri, datmin and datmax null, MINC sets IERR to MINC_BAD_DATA_NAME.
  minc("x.grd", 6, &f, &f, &f, &f, &n, nullptr, &f, "pts.dat", 8, &n, &f, &n, &n, &n, nullptr,
       nullptr, &f, &ierr);
  EXPECT_EQ(ierr, MINC_BAD_DATA_NAME);
  minc("x.grd", 6, &f, &f, &f, &f, &n, &n, &f, "pts.dat", 8, &n, &f, &n, &n, &n, nullptr, nullptr,
       &f, nullptr);  // no status to set: nothing happens
  // Neither refused call leaves any file behind.
  EXPECT_TRUE(box.entries().empty());
}

}  // namespace
