// The test-support library: where a temporary directory lives and what its
// end removes, the program runner, the grid reader and name buffers.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gridout/grid_header.h"
#include "tests/support/files.h"
#include "tests/support/grid_file.h"
#include "tests/support/name_buffer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using suite_test::TempDir;

TEST(TempDir, MadeUnderTmpWithItsTagAndRemovedAtTheEnd) {
  std::string path;
  {
    // '/' and ' ' are not allowed in a tag, so both become '_' in the name.
    const TempDir dir("a/b c");
    path = dir.path();
    EXPECT_TRUE(path.starts_with("/tmp/suite_test_a_b_c_")) << path;
    EXPECT_TRUE(fs::is_directory(path));
    dir.write("f.txt", "x");
    // A nested directory shows that entries() lists only the top level and that the removal is
    // recursive.
    fs::create_directories(dir.file("sub/deeper"));
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"f.txt", "sub"}));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, EnteredForItsLifetimeAndLeftBeforeRemoval) {
  const fs::path before = fs::current_path();
  std::string path;
  {
    // The relative path written below lands in the entered directory.
    const TempDir dir("enter", TempDir::Cwd::kEnter);
    path = dir.path();
    EXPECT_EQ(fs::current_path(), fs::path(path));
    suite_test::write_file("here.txt", "y");
    EXPECT_EQ(dir.read("here.txt"), "y");
  }
  // The destructor has returned to the directory that was current before.
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, LeavesASubdirectoryTheTestMovedIntoBeforeRemoving) {
  const fs::path before = fs::current_path();
  std::string path;
  {
    const TempDir dir("moved");
    path = dir.path();
    fs::create_directory(dir.file("inner"));
    // With Cwd::kStay nothing is restored. The destructor finds the working directory inside the
    // path, moves to /tmp and then removes it, which is why /tmp is expected next.
    fs::current_path(dir.file("inner"));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(fs::current_path(), fs::path("/tmp"));
  // Restores the working directory for the tests that follow.
  fs::current_path(before);
}

TEST(TempDir, TwoAreNeverTheSameDirectory) {
  // The same tag still gets a different mkdtemp suffix.
  const TempDir a("same"), b("same");
  EXPECT_NE(a.path(), b.path());
}

TEST(Files, WordsLinesAndCounts) {
  const std::string bytes("\x00\x00\xC0\x3F\x07\x00\x00\x00", 8);
  EXPECT_EQ(suite_test::read_floats(bytes), (std::vector<float>{1.5f, 9.8e-45f}));
  // Offset 4 reads bytes 4 to 7 of the eight.
  EXPECT_EQ(suite_test::word_at<int32_t>(bytes, 4), 7);
  // 6 + 4 = 10 bytes are needed but only 8 exist, so the value-initialised 0 is returned.
  EXPECT_EQ(suite_test::word_at<int32_t>(bytes, 6), 0);  // runs past the end
  EXPECT_EQ(suite_test::crlf_lines("a\r\nb\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(suite_test::count_of("abab a", "ab"), 2);
  // A missing file reads as empty rather than throwing.
  EXPECT_EQ(suite_test::read_file("/tmp/suite_test_no_such_file"), "");
}

TEST(RunProgram, StatusOutputErrorAndInput) {
  // cat copies standard input unchanged, CR LF included, and the input's end lets it finish.
  const suite_test::RunResult r =
      suite_test::run_program("/bin/sh", {"-c", "cat; printf 'to err' >&2; exit 3"}, "typed\r\n");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "typed\r\n");
  EXPECT_EQ(r.err, "to err");
  EXPECT_FALSE(r.timed_out);
}

TEST(RunProgram, InputLargerThanAPipeAndArgumentsAsGiven) {
  // 300000 bytes are more than the usual 64 KiB pipe buffer on Linux, so writes and reads have to
  // interleave.
  const std::string big(300000, 'q');
  const suite_test::RunResult r = suite_test::run_program("/bin/cat", {}, big);
  EXPECT_EQ(r.out, big);
  // An argument with blanks and quotes reaches the program as one word.
  const suite_test::RunResult echo =
      suite_test::run_program("/bin/sh", {"-c", "printf '%s|' \"$@\"", "sh", "a b", "it's"}, "");
  EXPECT_EQ(echo.out, "a b|it's|");
}

TEST(RunProgram, RunsInTheGivenDirectory) {
  const TempDir dir("cwd");
  const suite_test::RunResult r = suite_test::run_program("/bin/pwd", {}, "", dir.path());
  EXPECT_EQ(r.out, dir.path() + "\n");
}

TEST(RunProgram, KilledAfterItsTimeOrEndedByASignal) {
  // sleep 10 outlives the 200 ms limit, so it is killed with SIGKILL.
  const suite_test::RunResult slow =
      suite_test::run_program("/bin/sleep", {"10"}, "", "", std::chrono::milliseconds(200));
  EXPECT_TRUE(slow.timed_out);
  EXPECT_FALSE(slow.exited);
  EXPECT_EQ(slow.signal, SIGKILL);
  const suite_test::RunResult term =
      suite_test::run_program("/bin/sh", {"-c", "kill -TERM $$"}, "");
  EXPECT_FALSE(term.exited);
  EXPECT_EQ(term.signal, SIGTERM);
}

// A program started in the background runs with the default disposition of
// every signal, even one the test process ignores.
TEST(RunProgram, ProgramsStartWithDefaultSignalHandling) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGHUP, &ignore, &old);
  // SIGHUP is ignored in the test process, and both programs must still die of it.
  const suite_test::RunResult r = suite_test::run_program("/bin/sh", {"-c", "kill -HUP $$"}, "");
  suite_test::BackgroundProgram bg("/bin/sh", {"-c", "kill -HUP $$"}, "");
  const suite_test::RunResult b = bg.wait();
  ::sigaction(SIGHUP, &old, nullptr);
  EXPECT_EQ(r.signal, SIGHUP);
  EXPECT_EQ(b.signal, SIGHUP);
}

TEST(BackgroundProgram, RunsWhileTheTestGoesOnAndEndsByItsSignal) {
  const TempDir dir("background");
  // pwd goes to the out file, "ready" on standard error marks the start, and read blocks on the
  // input pipe held open.
  suite_test::BackgroundProgram p("/bin/sh", {"-c", "pwd; echo ready >&2; read line"}, dir.path());
  ASSERT_TRUE(suite_test::poll_until([&] { return p.err() == "ready\n"; }));
  EXPECT_TRUE(p.running());
  // SIGTERM ends the shell while it is blocked in read.
  p.signal(SIGTERM);
  const suite_test::RunResult r = p.wait();
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.out, dir.path() + "\n");
  EXPECT_FALSE(r.timed_out);
}

TEST(BackgroundProgram, StatusAfterItsInputEndsAndKilledAfterItsTime) {
  // cat ends only when wait() closes its input, then the shell exits with 4.
  suite_test::BackgroundProgram cat("/bin/sh", {"-c", "cat; exit 4"}, "");
  const suite_test::RunResult r = cat.wait();
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 4);
  suite_test::BackgroundProgram slow("/bin/sleep", {"10"}, "");
  const suite_test::RunResult s = slow.wait(std::chrono::milliseconds(100));
  EXPECT_TRUE(s.timed_out);
  EXPECT_EQ(s.signal, SIGKILL);
}

TEST(ReadGrid, HeaderFieldsAndRowsInEitherOrder) {
  const gridout::GridHeader h =
      gridout::grid_header(3, 2, -2, 100.0f, 200.5f, 2.5f, 0.75f, -1.0f, 6.0f);
  std::string bytes(reinterpret_cast<const char*>(h.data()), h.size());
  // The row at YO (1, 2, 3) is stored second.
  const float rows[6] = {4, 5, 6, 1, 2, 3};  // reversed: the last row first
  bytes.append(reinterpret_cast<const char*>(rows), sizeof rows);
  const suite_test::GridFile g = suite_test::read_grid(bytes);
  EXPECT_EQ(g.nc, 3);
  EXPECT_EQ(g.nr, 2);
  EXPECT_EQ(g.row_order, -2);
  EXPECT_EQ(g.xo, 100.0);
  EXPECT_EQ(g.yo, 200.5);
  EXPECT_EQ(g.delx, 2.5);
  EXPECT_EQ(g.dely, 0.75);
  EXPECT_EQ(g.vmin, -1.0f);
  EXPECT_EQ(g.vmax, 6.0f);
  EXPECT_EQ(g.stored_at(1, 1), 4.0f);
  // With row order -2, row 1 from YO is stored row 2+1-1=2, whose first value is 1.
  EXPECT_EQ(g.at(1, 1), 1.0f);
  // Row 2 from YO is stored row 1, whose third value is 6. Cutting one byte leaves the size short
  // of header plus 24 bytes.
  EXPECT_EQ(g.at(3, 2), 6.0f);
  // A file that does not hold exactly its rows gives no values.
  EXPECT_TRUE(suite_test::read_grid(bytes.substr(0, bytes.size() - 1)).stored.empty());
}

TEST(NameBuffer, NameNulAndBlanks) {
  // 5 name characters, a NUL and 74 blanks make 80.
  EXPECT_EQ(suite_test::name_buffer("a.grd"), std::string("a.grd\0", 6) + std::string(74, ' '));
  // Without the NUL, 5 characters and 75 blanks make 80.
  EXPECT_EQ(suite_test::name_buffer("a.grd", false), "a.grd" + std::string(75, ' '));
  // The test expects a name longer than the length to keep all 85 characters and the NUL, with no
  // blanks.
  EXPECT_EQ(suite_test::name_buffer(std::string(85, 'n')).size(), 86u);
}

}  // namespace
