// Programs interrupted by SIGINT, SIGTERM or SIGHUP: during the engine call
// (signalled once a scratch file exists), while waiting for the directory,
// while writing an output (augerine, its positions coming from a pipe that
// stays open) and at a prompt (brimlet). Each ends with 128 + the signal and
// its one line, leaves no scratch file and no temporary, and every name keeps
// what it held before or holds a complete file.
#include "common/interrupt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/workdir_lock.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::BackgroundProgram;
using suite_test::poll_until;
using suite_test::RunResult;
using suite_test::TempDir;

const std::string kExamples = std::string(SUITE_SOURCE_DIR) + "/examples/";

std::string signal_name(int sig) {
  return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
}

bool has_entry_starting(const TempDir& dir, const std::string& prefix) {
  for (const std::string& name : dir.entries())
    if (name.starts_with(prefix)) return true;
  return false;
}

// One long section of the bundled example: a fine grid keeps the engine
// busy for a good part of a second. What is left afterwards: the grid name
// with what it held before, the complete section data files, the run log.
struct EngineRun {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::set<std::string> left;
};

const EngineRun kEngineRuns[] = {
    {"kelvane",
     "kelvane",
     {kExamples + "mesh.msh", kExamples + "model_sus.den", "x", "4500", "4500", "100", "0.4", "big",
      "0"},
     {"big_4500.grd", "grddat.dat", "grddat.xyz", "minc.log"}},
    {"torrin",
     "torrin",
     {kExamples + "mesh.msh", kExamples + "model_sus.den", "x", "4500", "4500", "100", "0.15",
      "big"},
     {"big_4500.grd", "grddat.dat", "minc.log"}},
};

void PrintTo(const EngineRun& r, std::ostream* os) { *os << r.name; }

class EngineCallInterrupted : public ::testing::TestWithParam<std::tuple<EngineRun, int>> {};

TEST_P(EngineCallInterrupted, NoScratchFileNoPartialGridAndTheStatus) {
  const auto& [run, sig] = GetParam();
  const TempDir dir("interrupt_engine");
  dir.write("big_4500.grd", "the grid of an earlier run");
  BackgroundProgram p(suite_test::program_path(run.program), run.args, dir.path());
  ASSERT_TRUE(poll_until([&] { return has_entry_starting(dir, "~minc"); }))
      << "the engine call never started";
  p.signal(sig);
  const RunResult r = p.wait();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + sig);
  EXPECT_EQ(r.err, suite::interrupted_line(sig));
  EXPECT_EQ(dir.entries(), run.left);
  EXPECT_EQ(dir.read("big_4500.grd"), "the grid of an earlier run");
  // The section's data file was complete before the engine call began.
  const size_t data = dir.read("grddat.dat").size();
  EXPECT_TRUE(data > 0 && data % 12 == 0) << data;
}

INSTANTIATE_TEST_SUITE_P(Signals, EngineCallInterrupted,
                         ::testing::Combine(::testing::ValuesIn(kEngineRuns),
                                            ::testing::Values(SIGINT, SIGTERM, SIGHUP)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  signal_name(std::get<1>(p.param));
                         });

// A run waiting for the directory has written nothing yet, and leaves nothing.
TEST(ProgramInterrupted, WhileWaitingForTheDirectory) {
  const TempDir dir("interrupt_waiting", suite_test::kEnter);
  std::optional<suite::WorkdirLock> held;
  held.emplace(suite::WorkdirLock::Notice{});
  const std::string notice = " " + std::string(suite::kWaitNotice) + "\r\n";
  BackgroundProgram p(suite_test::program_path("kelvane"),
                      {kExamples + "mesh.msh", kExamples + "model_sus.den", "x", "4400", "4700",
                       "100", "2", "a", "0"},
                      dir.path());
  ASSERT_TRUE(poll_until([&] { return p.err() == notice; }));
  p.signal(SIGINT);
  const RunResult r = p.wait();
  held.reset();
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_EQ(r.err, notice + suite::interrupted_line(SIGINT));
  EXPECT_TRUE(dir.entries().empty());
}

// --- augerine and brimlet -----------------------------------------------------

// Columns 0-10-20-30, rows 0-10-20, layers 0 to -30; every cell 0.5.
constexpr const char* kMesh = "3 2 3\n0.0 0.0 0.0\n3*10.0\n2*10.0\n3*10.0\n";
constexpr const char* kModel = "18*0.5\n";

class AugerineInterrupted : public ::testing::TestWithParam<int> {};

// The positions come from a pipe that the test keeps open: augerine has
// written some output lines to its temporary and waits for more when the
// signal comes.
TEST_P(AugerineInterrupted, WhileWritingItsOutput) {
  const int sig = GetParam();
  const TempDir dir("interrupt_augerine");
  dir.write("mesh.msh", kMesh);
  dir.write("model.den", kModel);
  dir.write("out.txt", "earlier\r\n");
  ASSERT_EQ(::mkfifo(dir.file("pts").c_str(), 0600), 0);
  BackgroundProgram p(suite_test::program_path("augerine"),
                      {"mesh.msh", "model.den", "pts", "0", "1", "2", "3", "out.txt"}, dir.path());
  int fd = -1;
  ASSERT_TRUE(poll_until([&] {
    fd = ::open(dir.file("pts").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0;
  })) << "augerine never opened its positions";
  const std::string lines = "5 5 -5\n15 5 -15\n";
  ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  ASSERT_TRUE(poll_until([&] { return has_entry_starting(dir, ".out.txt."); }));
  p.signal(sig);
  const RunResult r = p.wait();
  ::close(fd);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + sig);
  EXPECT_EQ(r.err, suite::interrupted_line(sig));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"mesh.msh", "model.den", "out.txt", "pts"}));
  EXPECT_EQ(dir.read("out.txt"), "earlier\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, AugerineInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& p) { return signal_name(p.param); });

// brimlet interrupted at a prompt: the output it was to replace stays.
TEST(ProgramInterrupted, BrimletAtAPrompt) {
  const TempDir dir("interrupt_brimlet");
  dir.write("mesh.msh", kMesh);
  dir.write("in.den", kModel);
  dir.write("out.den", "earlier\r\n");
  BackgroundProgram p(suite_test::program_path("brimlet"), {"mesh.msh", "in.den", "out.den"},
                      dir.path());
  ASSERT_TRUE(
      poll_until([&] { return p.out().ends_with(" Enter x limits of volume to fill : "); }));
  p.signal(SIGHUP);
  const RunResult r = p.wait();
  EXPECT_EQ(r.status, 128 + SIGHUP);
  EXPECT_EQ(r.err, suite::interrupted_line(SIGHUP));
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"mesh.msh", "in.den", "out.den"}));
  EXPECT_EQ(dir.read("out.den"), "earlier\r\n");
}

}  // namespace
