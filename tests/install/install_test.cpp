// The installed tree as a user gets it: `cmake --install` of this build into
// a fresh temporary prefix, then the examples built outside the source tree
// against the installed headers and libraries (pkg-config, the CMake
// package, Python ctypes), the manual pages rendered as `man` shows them, and
// the Debian package that cpack makes of the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/grid_file.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using suite_test::RunResult;
using suite_test::TempDir;

const std::string kSource = SUITE_SOURCE_DIR;
const std::string kBuild = SUITE_BINARY_DIR;
const std::string kVersion = INSTALL_VERSION;
const std::string kLibDir = INSTALL_LIBDIR;
const std::string kManDir = INSTALL_MANDIR;

// Runs a command with extra environment variables ("NAME=value", through
// env(1)), in `cwd` when given.
RunResult run(const std::vector<std::string>& cmd, const std::string& cwd = "",
              const std::vector<std::string>& env = {}) {
  std::vector<std::string> args = env;
  args.insert(args.end(), cmd.begin(), cmd.end());
  return suite_test::run_program("/usr/bin/env", args, "", cwd, std::chrono::minutes(5));
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// This build's compiler flags: the examples are compiled with them, so that
// in a sanitizer build they carry the sanitizers' run-time that the
// libraries need.
const std::vector<std::string> kCFlags = words(INSTALL_C_FLAGS);
const std::vector<std::string> kCxxFlags = words(INSTALL_CXX_FLAGS);

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

bool ok(const RunResult& r) { return r.exited && r.status == 0; }

std::string report(const RunResult& r) {
  std::ostringstream s;
  s << (r.exited ? "exit status " + std::to_string(r.status) : "signal " + std::to_string(r.signal))
    << "\n--- stdout\n"
    << r.out << "--- stderr\n"
    << r.err;
  return s.str();
}

// Every file and link the install puts under the prefix.
std::set<std::string> expected_paths() {
  std::set<std::string> p;
  for (const char* exe : {"kelvane", "torrin", "brimlet", "augerine", "gridtool"})
    p.insert(std::string(INSTALL_BINDIR) + "/" + exe);
  for (const std::string lib : {"libminc", "libminc_torrin"}) {
    p.insert(kLibDir + "/" + lib + ".so");
    p.insert(kLibDir + "/" + lib + ".so." + INSTALL_SOVERSION);
    p.insert(kLibDir + "/" + lib + ".so." + kVersion);
  }
  for (const char* h : {"minc.h", "minc_torrin.h", "minc_common.h"})
    p.insert(std::string(INSTALL_INCLUDEDIR) + "/" + h);
  p.insert(kLibDir + "/pkgconfig/minc.pc");
  p.insert(kLibDir + "/pkgconfig/minc_torrin.pc");
  for (const std::string f : {"mincConfig.cmake", "mincConfigVersion.cmake", "mincTargets.cmake",
                              "mincTargets-" INSTALL_CONFIG ".cmake"})
    p.insert(kLibDir + "/cmake/minc/" + f);
  for (const char* page : {"kelvane.1", "torrin.1", "brimlet.1", "augerine.1", "gridtool.1"})
    p.insert(kManDir + "/man1/" + page);
  for (const char* page : {"minc.3", "MINC.3", "GEOROT.3"}) p.insert(kManDir + "/man3/" + page);
  return p;
}

// The two engine libraries and their example programs, which grid the same
// four points (values 1 to 4 at the corners of a 10 x 10 grid of 10-unit
// cells); torrin's engine stores the highest row first.
struct Library {
  const char* name;     // pkg-config module and library
  const char* example;  // examples/c/<example>.c
  const char* grid;     // the grid file it writes
  int32_t row_order;
};
const Library kLibraries[] = {
    {"minc", "call_minc", "grid.grd", 1},
    {"minc_torrin", "call_minc_torrin", "torrin.grd", -2},
};

std::string example_source(const Library& lib) {
  return kSource + "/examples/c/" + lib.example + ".c";
}

std::string expected_line(const Library& lib) {
  return std::string(lib.grid) + ": 10 x 10 nodes, values 1 to 4\n";
}

// The example's grid: its header fields and the data at the four corners.
void check_grid(const Library& lib, const std::string& path) {
  SCOPED_TRACE(path);
  const suite_test::GridFile g = suite_test::read_grid_file(path);
  ASSERT_EQ(g.stored.size(), 100u);
  EXPECT_EQ(g.nc, 10);
  EXPECT_EQ(g.nr, 10);
  EXPECT_EQ(g.row_order, lib.row_order);
  EXPECT_EQ(g.delx, 10.0);
  EXPECT_EQ(g.dely, 10.0);
  EXPECT_EQ(g.xo, 0.0);
  EXPECT_EQ(g.yo, 0.0);
  EXPECT_EQ(g.vmin, 1.0f);
  EXPECT_EQ(g.vmax, 4.0f);
  EXPECT_EQ(g.at(1, 1), 1.0f);
  EXPECT_EQ(g.at(10, 1), 2.0f);
  EXPECT_EQ(g.at(1, 10), 3.0f);
  EXPECT_EQ(g.at(10, 10), 4.0f);
}

// The example built against the build tree (its header in the sources, its
// library in build/lib) and run: the grid that the same call writes there.
std::vector<unsigned char> build_tree_grid(const Library& lib) {
  const TempDir dir("install_reference");
  const RunResult cc =
      run(std::vector<std::string>{INSTALL_CC} + kCFlags +
          std::vector<std::string>{example_source(lib), "-I" + kSource + "/minc/include",
                                   "-L" + kBuild + "/lib", std::string("-l") + lib.name, "-o",
                                   dir.file("example")});
  EXPECT_TRUE(ok(cc)) << report(cc);
  const RunResult r =
      run({dir.file("example")}, dir.path(), {"LD_LIBRARY_PATH=" + kBuild + "/lib"});
  EXPECT_TRUE(ok(r)) << report(r);
  return suite_test::read_bytes(dir.file(lib.grid));
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult r = run({INSTALL_CMAKE, "--install", kBuild, "--prefix", prefix_.path()});
    ASSERT_TRUE(ok(r)) << report(r);
  }
  [[nodiscard]] std::string at(const std::string& rel) const { return prefix_.file(rel); }

  TempDir prefix_{"install_prefix"};
};

TEST_F(InstalledTree, HoldsTheProgramsLibrariesHeadersPackageFilesAndPages) {
  std::set<std::string> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(prefix_.path()))
    if (!e.is_directory() || e.is_symlink())
      found.insert(e.path().lexically_relative(prefix_.path()).string());
  EXPECT_EQ(found, expected_paths());

  // libminc.so -> libminc.so.1 -> libminc.so.1.0.0, whose SONAME is libminc.so.1.
  for (const std::string lib : {"libminc", "libminc_torrin"}) {
    const std::string so = at(kLibDir + "/" + lib + ".so");
    const std::string soname = lib + ".so." + INSTALL_SOVERSION;
    EXPECT_EQ(fs::read_symlink(so).string(), soname);
    EXPECT_EQ(fs::read_symlink(at(kLibDir + "/" + soname)).string(), lib + ".so." + kVersion);
    const RunResult p = run({INSTALL_OBJDUMP, "-p", at(kLibDir + "/" + lib + ".so." + kVersion)});
    ASSERT_TRUE(ok(p)) << report(p);
    EXPECT_NE(p.out.find("SONAME               " + soname + "\n"), std::string::npos) << p.out;
  }

  // The programs run from the prefix and carry the project's version.
  const RunResult v = run({at(std::string(INSTALL_BINDIR) + "/gridtool"), "--version"});
  ASSERT_TRUE(ok(v)) << report(v);
  EXPECT_EQ(v.out, "gridtool " + kVersion + "\n");
}

TEST_F(InstalledTree, CExamplesBuildWithPkgConfigAndWriteTheirGrids) {
  if (std::string(INSTALL_PKG_CONFIG).empty()) GTEST_SKIP() << "pkg-config is not installed";
  const std::vector<std::string> env = {"PKG_CONFIG_PATH=" + at(kLibDir + "/pkgconfig"),
                                        "LD_LIBRARY_PATH=" + at(kLibDir)};
  for (const Library& lib : kLibraries) {
    SCOPED_TRACE(lib.name);
    const RunResult version = run({INSTALL_PKG_CONFIG, "--modversion", lib.name}, "", env);
    ASSERT_TRUE(ok(version)) << report(version);
    EXPECT_EQ(version.out, kVersion + "\n");
    const RunResult flags = run({INSTALL_PKG_CONFIG, "--cflags", "--libs", lib.name}, "", env);
    ASSERT_TRUE(ok(flags)) << report(flags);

    // The header compiles as strict C and as C++, and links from both.
    const TempDir dir("install_pkgconfig", suite_test::kEnter);
    struct Compile {
      std::vector<std::string> cmd;
      std::string exe;
    };
    const Compile compiles[] = {
        {std::vector<std::string>{INSTALL_CC, "-std=c99", "-Wall", "-Wextra", "-Wpedantic",
                                  "-Werror"} +
             kCFlags,
         "example_c"},
        {std::vector<std::string>{INSTALL_CXX, "-x", "c++", "-std=c++17", "-Wall", "-Wextra",
                                  "-Wpedantic", "-Werror"} +
             kCxxFlags,
         "example_cxx"},
    };
    for (const Compile& c : compiles) {
      std::vector<std::string> cmd = c.cmd;
      cmd.push_back(example_source(lib));
      for (const std::string& w : words(flags.out)) cmd.push_back(w);
      cmd.insert(cmd.end(), {"-o", c.exe});
      const RunResult built = run(cmd, "", env);
      ASSERT_TRUE(ok(built)) << report(built);
    }

    const RunResult r = run({dir.file("example_c")}, "", env);
    ASSERT_TRUE(ok(r)) << report(r);
    EXPECT_EQ(r.out, expected_line(lib));
    check_grid(lib, lib.grid);
    EXPECT_EQ(suite_test::read_bytes(lib.grid), build_tree_grid(lib));
    // The C++ build calls the same entry point.
    ASSERT_TRUE(fs::remove(lib.grid));
    const RunResult rx = run({dir.file("example_cxx")}, "", env);
    ASSERT_TRUE(ok(rx)) << report(rx);
    EXPECT_EQ(rx.out, expected_line(lib));
    check_grid(lib, lib.grid);
  }
}

TEST_F(InstalledTree, CMakeProjectFindsThePackage) {
  const TempDir dir("install_cmake");
  std::vector<std::string> configure = {INSTALL_CMAKE,
                                        "-S",
                                        kSource + "/examples/cmake",
                                        "-B",
                                        dir.file("build"),
                                        "-G",
                                        INSTALL_GENERATOR,
                                        "-DCMAKE_PREFIX_PATH=" + prefix_.path(),
                                        std::string("-DCMAKE_C_COMPILER=") + INSTALL_CC,
                                        std::string("-DCMAKE_C_FLAGS=") + INSTALL_C_FLAGS};
  if (!std::string(INSTALL_MAKE_PROGRAM).empty())
    configure.push_back(std::string("-DCMAKE_MAKE_PROGRAM=") + INSTALL_MAKE_PROGRAM);
  const RunResult c = run(configure);
  ASSERT_TRUE(ok(c)) << report(c);
  EXPECT_NE(c.out.find("minc " + kVersion + " from " + at(kLibDir + "/cmake/minc")),
            std::string::npos)
      << c.out;
  const RunResult b = run({INSTALL_CMAKE, "--build", dir.file("build")});
  ASSERT_TRUE(ok(b)) << report(b);

  // The imported targets carry the include directory and the library; the
  // programs find the library through the run path CMake gives them.
  for (const Library& lib : kLibraries) {
    SCOPED_TRACE(lib.name);
    const TempDir work("install_cmake_run");
    const RunResult r = run({dir.file(std::string("build/") + lib.example)}, work.path());
    ASSERT_TRUE(ok(r)) << report(r);
    EXPECT_EQ(r.out, expected_line(lib));
    check_grid(lib, work.file(lib.grid));
    EXPECT_EQ(suite_test::read_bytes(work.file(lib.grid)), build_tree_grid(lib));
  }
}

TEST_F(InstalledTree, PythonExampleCallsTheLibraryThroughCtypes) {
  if (std::string(INSTALL_PYTHON).empty()) GTEST_SKIP() << "python3 is not installed";
  if (std::string(INSTALL_C_FLAGS).find("-fsanitize") != std::string::npos)
    GTEST_SKIP() << "the library is built with sanitizers, whose run-time python3 lacks";
  const Library& lib = kLibraries[0];
  const TempDir work("install_python");
  const RunResult r = run({INSTALL_PYTHON, kSource + "/examples/python/call_minc.py",
                           at(kLibDir + "/libminc.so." + INSTALL_SOVERSION)},
                          work.path());
  ASSERT_TRUE(ok(r)) << report(r);
  EXPECT_EQ(r.out, expected_line(lib));
  check_grid(lib, work.file(lib.grid));
  EXPECT_EQ(suite_test::read_bytes(work.file(lib.grid)), build_tree_grid(lib));
}

// Characters of a UTF-8 line (man writes hyphens and signs as multi-byte
// characters).
size_t characters(const std::string& line) {
  return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0u) != 0x80u;
  }));
}

TEST_F(InstalledTree, ManualPagesRenderWithoutWarnings) {
  if (std::string(INSTALL_GROFF).empty()) GTEST_SKIP() << "groff is not installed";
  const std::string mandir = at(kManDir);
  struct Page {
    const char* file;
    const char* name_line;  // the start of the NAME line as rendered
  };
  const Page pages[] = {
      {"man1/kelvane.1", "kelvane - cut a"},
      {"man1/torrin.1", "torrin - the earlier section converter"},
      {"man1/brimlet.1", "brimlet - write a copy of a model with a box set to a value"},
      {"man1/augerine.1", "augerine - sample a"},
      {"man1/gridtool.1", "gridtool - summaries, previews and exports of grid files"},
      {"man3/minc.3", "minc, MINC, GEOROT - minimum"},
      {"man3/MINC.3", "minc, MINC, GEOROT - minimum"},
      {"man3/GEOROT.3", "minc, MINC, GEOROT - minimum"},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.file);
    // groff with every warning on, as on a terminal: tables (-t), sourced
    // pages (-s) resolved from the manual directory.
    const RunResult g =
        run({INSTALL_GROFF, "-s", "-t", "-man", "-Tutf8", "-ww", "-z", p.file}, mandir);
    EXPECT_TRUE(ok(g)) << report(g);
    EXPECT_EQ(g.err, "");

    if (std::string(INSTALL_MAN).empty()) continue;
    // man -l as a reader runs it, 80 columns wide, with groff's warnings.
    const RunResult m = run({INSTALL_MAN, "--warnings=w", "-l", p.file}, mandir,
                            {"-u", "MAN_KEEP_FORMATTING", "MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_TRUE(ok(m)) << report(m);
    EXPECT_EQ(m.err, "");
    // The NAME line, with the blanks of justified text taken as one.
    std::string flat;
    for (const std::string& w : words(m.out)) flat += w + " ";
    EXPECT_NE(flat.find(p.name_line), std::string::npos) << m.out.substr(0, 400);
    std::istringstream lines(m.out);
    for (std::string l; std::getline(lines, l);) EXPECT_LE(characters(l), 80u) << l;
  }

  // Each page is found under its names, MINC and GEOROT included.
  if (std::string(INSTALL_MAN).empty()) return;
  struct Lookup {
    const char* section;
    const char* name;
    const char* page;
  };
  const Lookup lookups[] = {
      {"1", "kelvane", "man1/kelvane.1"},   {"1", "torrin", "man1/torrin.1"},
      {"1", "brimlet", "man1/brimlet.1"},   {"1", "augerine", "man1/augerine.1"},
      {"1", "gridtool", "man1/gridtool.1"}, {"3", "minc", "man3/minc.3"},
      {"3", "MINC", "man3/MINC.3"},         {"3", "GEOROT", "man3/GEOROT.3"},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.name);
    const RunResult w = run({INSTALL_MAN, "-M", mandir, "-w", l.section, l.name});
    ASSERT_TRUE(ok(w)) << report(w);
    // man names the page it shows: a sourcing page resolves to minc.3.
    const std::string shown = std::string(l.page).find(".3") != std::string::npos
                                  ? mandir + "/man3/minc.3"
                                  : mandir + "/" + l.page;
    EXPECT_EQ(w.out, shown + "\n");
  }
}

TEST(DebianPackage, ListsTheInstalledFilesUnderUsr) {
  if (std::string(INSTALL_DPKG_DEB).empty()) GTEST_SKIP() << "dpkg-deb is not installed";
  const TempDir out("install_deb");
  const RunResult c = run(
      {INSTALL_CPACK, "-G", "DEB", "--config", kBuild + "/CPackConfig.cmake", "-B", out.path()});
  ASSERT_TRUE(ok(c)) << report(c);
  std::string deb;
  for (const fs::directory_entry& e : fs::directory_iterator(out.path()))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_EQ(fs::path(deb).filename().string().rfind("kelvane-suite_" + kVersion + "_", 0), 0u)
      << c.out;

  // dpkg-deb -c: "mode owner size date time ./usr/path[ -> target]".
  const RunResult list = run({INSTALL_DPKG_DEB, "-c", deb});
  ASSERT_TRUE(ok(list)) << report(list);
  std::set<std::string> listed;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = words(line);
    if (w.size() < 6 || w[0][0] == 'd') continue;
    ASSERT_EQ(w[5].rfind("./usr/", 0), 0u) << line;
    listed.insert(w[5].substr(6));
    if (w[0][0] == 'l') {
      EXPECT_EQ(w.size(), 8u) << "a link without target: " << line;
    }
  }
  EXPECT_EQ(listed, expected_paths());
  EXPECT_NE(list.out.find("/libminc.so.1 -> libminc.so." + kVersion + "\n"), std::string::npos);

  // The control fields: name, version, and what the installed files need.
  const RunResult f = run({INSTALL_DPKG_DEB, "-f", deb, "Package", "Version", "Depends"});
  ASSERT_TRUE(ok(f)) << report(f);
  EXPECT_NE(f.out.find("Package: kelvane-suite\n"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("Version: " + kVersion + "\n"), std::string::npos) << f.out;
  for (const char* dep :
       {"libc6", "libstdc++6", "libpng16-16", "libfreetype6", "fonts-dejavu-core"})
    EXPECT_NE(f.out.find(dep), std::string::npos) << dep << " in " << f.out;
}

}  // namespace
