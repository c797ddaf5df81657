// Runs that share a working directory. The test holds the directory (as
// another run would) while it starts two runs there, so that both have to
// wait; once it lets go, the two take turns. Every grid they write is then
// byte for byte the grid of the same run made alone, and each run said once
// that it waited. The same for two processes calling the library's MINC, a
// call of GEOROT, and two threads of one process calling MINC.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <latch>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/workdir_lock.h"
#include "minc_calls.h"
#include "tests/support/files.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using suite_test::BackgroundProgram;
using suite_test::poll_until;
using suite_test::RunResult;
using suite_test::TempDir;
using workdir_test::SquareGrid;

const std::string kExamples = std::string(SUITE_SOURCE_DIR) + "/examples/";
const suite::WorkdirLock::Notice kSilent;

// Every grid file of a directory with its bytes.
std::map<std::string, std::string> grids_in(const TempDir& dir) {
  std::map<std::string, std::string> grids;
  for (const std::string& name : dir.entries())
    if (name.ends_with(".grd")) grids[name] = dir.read(name);
  return grids;
}

// Where the grids of a directory differ from the expected ones: a name
// missing or extra, or the first byte offset that differs; empty when equal.
std::string grid_differences(const std::map<std::string, std::string>& got,
                             const std::map<std::string, std::string>& want) {
  std::string diff;
  for (const auto& [name, bytes] : want) {
    const auto it = got.find(name);
    if (it == got.end()) {
      diff += name + " missing; ";
      continue;
    }
    if (it->second == bytes) continue;
    size_t at = 0;
    while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
    diff += name + " differs from byte " + std::to_string(at) + "; ";
  }
  for (const auto& [name, bytes] : got)
    if (!want.contains(name)) diff += name + " not expected; ";
  return diff;
}

// Starts the runs in `dir` while holding it, waits until each has said
// `notice` on standard error, lets go and waits for their ends.
std::vector<RunResult> run_together(
    const TempDir& dir, const std::vector<std::pair<std::string, std::vector<std::string>>>& runs,
    const std::string& notice) {
  std::optional<suite::WorkdirLock> held;
  held.emplace(kSilent);
  std::vector<std::unique_ptr<BackgroundProgram>> started;
  for (const auto& [exe, args] : runs)
    started.push_back(std::make_unique<BackgroundProgram>(exe, args, dir.path()));
  const bool all_wait = poll_until([&] {
    for (const auto& p : started)
      if (p->err() != notice) return false;
    return true;
  });
  EXPECT_TRUE(all_wait) << "not every run waited for the directory";
  held.reset();
  std::vector<RunResult> results;
  for (const auto& p : started) results.push_back(p->wait());
  return results;
}

// A program run per output name: x sections 4400 to 4700 of the bundled
// example at 2 m cells, four grids a run.
struct ProgramCase {
  const char* name;
  const char* program;
  bool nn_flag;  // kelvane takes the gridding style as a ninth argument
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> section_args(const ProgramCase& c, const std::string& out) {
  std::vector<std::string> args{
      kExamples + "mesh.msh", kExamples + "model_sus.den", "x", "4400", "4700", "100", "2", out};
  if (c.nn_flag) args.emplace_back("0");
  return args;
}

class ProgramsInOneDirectory : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramsInOneDirectory, TwoRunsAtOnceWriteTheGridsOfLoneRuns) {
  const ProgramCase& c = GetParam();
  const std::string exe = suite_test::program_path(c.program);
  std::map<std::string, std::string> alone;
  for (const char* out : {"a", "b"}) {
    const TempDir lone("workdir_lone");
    const RunResult r = suite_test::run_program(exe, section_args(c, out), "", lone.path());
    ASSERT_EQ(r.status, 0) << r.err;
    alone.merge(grids_in(lone));
  }
  ASSERT_EQ(alone.size(), 8u);

  const TempDir shared("workdir_shared", suite_test::kEnter);
  const std::vector<RunResult> results =
      run_together(shared, {{exe, section_args(c, "a")}, {exe, section_args(c, "b")}},
                   " " + std::string(suite::kWaitNotice) + "\r\n");
  for (const RunResult& r : results) {
    EXPECT_EQ(r.status, 0);
    // Said once, though the run waited again at later sections.
    EXPECT_EQ(r.err, " " + std::string(suite::kWaitNotice) + "\r\n");
  }
  EXPECT_EQ(grid_differences(grids_in(shared), alone), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramsInOneDirectory,
                         ::testing::Values(ProgramCase{"kelvane", "kelvane", true},
                                           ProgramCase{"torrin", "torrin", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- the library ------------------------------------------------------------

// 150 x 150 nodes of 1 m with a search radius: a call long enough for two to
// overlap.
constexpr SquareGrid kGrid{150, 1.0f};
constexpr float kRadius = 12.0f;

// Scattered points over the grid, a different surface per seed.
void write_points(const std::string& path, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 150.0f);
  std::vector<float> rec;
  for (int k = 0; k < 400; ++k) {
    const float x = u(rng), y = u(rng);
    rec.insert(rec.end(), {x, y, std::sin(x / (20.0f + static_cast<float>(seed))) + 0.01f * y});
  }
  suite_test::write_floats(path, rec);
}

const std::string kCaller = MINC_CALLER;

std::vector<std::string> minc_args(const char* out, const char* data) {
  return {"minc", out, data, std::to_string(kGrid.nodes), "1", std::to_string(kRadius)};
}

std::string library_notice(const char* entry) {
  return std::string(entry) + ": " + std::string(suite::kWaitNotice) + "\r\n";
}

TEST(LibraryInOneDirectory, TwoProcessesCallingMincWriteTheGridsOfLoneCalls) {
  std::map<std::string, std::string> alone;
  {
    const TempDir lone("workdir_lone");
    write_points(lone.file("pa.dat"), 1);
    write_points(lone.file("pb.dat"), 2);
    for (const auto& args : {minc_args("a.grd", "pa.dat"), minc_args("b.grd", "pb.dat")}) {
      const RunResult r = suite_test::run_program(kCaller, args, "", lone.path());
      ASSERT_EQ(r.status, 0) << r.err;
    }
    alone = grids_in(lone);
  }
  ASSERT_EQ(alone.size(), 2u);
  ASSERT_NE(alone["a.grd"], alone["b.grd"]);

  const TempDir shared("workdir_shared", suite_test::kEnter);
  write_points("pa.dat", 1);
  write_points("pb.dat", 2);
  const std::vector<RunResult> results = run_together(
      shared, {{kCaller, minc_args("a.grd", "pa.dat")}, {kCaller, minc_args("b.grd", "pb.dat")}},
      library_notice("MINC"));
  for (const RunResult& r : results) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, library_notice("MINC"));
  }
  EXPECT_EQ(grid_differences(grids_in(shared), alone), "");
}

// A call of GEOROT holds the directory for its whole length too: while
// another run holds it, the call waits and writes nothing.
TEST(LibraryInOneDirectory, GeorotWaitsForTheDirectory) {
  const TempDir dir("workdir_shared", suite_test::kEnter);
  write_points("pa.dat", 1);
  ASSERT_EQ(workdir_test::call_minc("in.grd", "pa.dat", kGrid, kRadius), 0);
  std::optional<suite::WorkdirLock> held;
  held.emplace(kSilent);
  BackgroundProgram georot(kCaller, {"georot", "in.grd", "out.grd", "150", "1", "30"}, dir.path());
  ASSERT_TRUE(poll_until([&] { return georot.err() == library_notice("GEOROT"); }));
  EXPECT_TRUE(georot.running());
  EXPECT_FALSE(dir.exists("out.grd"));
  held.reset();
  const RunResult r = georot.wait();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, library_notice("GEOROT"));
  // The resampled grid, 512 header bytes and 150 x 150 values.
  EXPECT_EQ(dir.read("out.grd").size(), 512u + 4u * 150u * 150u);
}

// The grids a child process writes in `dir` by running `body` there. The
// child starts with the engine's process-wide state as a new process has it;
// it ends with status 0 when every call succeeded.
std::map<std::string, std::string> grids_of_child(const TempDir& dir,
                                                  const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(::chdir(dir.path().c_str()) == 0 && body() ? 0 : 1);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "a call failed";
  return grids_in(dir);
}

bool call_a() { return workdir_test::call_minc("a.grd", "pa.dat", kGrid, kRadius) == 0; }
bool call_b() { return workdir_test::call_minc("b.grd", "pb.dat", kGrid, kRadius) == 0; }

// Two threads calling MINC at once take turns. The engine keeps a little
// state from one call to the next within a process (the solver's count of
// diverging sweeps), so the grids are those of the two calls made one after
// the other, in one order or the other.
TEST(LibraryInOneDirectory, TwoThreadsCallingMincWriteTheGridsOfCallsInTurn) {
  std::map<std::string, std::string> in_turn[2];
  for (int order = 0; order < 2; ++order) {
    const TempDir lone("workdir_lone");
    write_points(lone.file("pa.dat"), 1);
    write_points(lone.file("pb.dat"), 2);
    in_turn[order] = grids_of_child(
        lone, [order] { return order == 0 ? call_a() && call_b() : call_b() && call_a(); });
    ASSERT_EQ(in_turn[order].size(), 2u);
  }

  const TempDir dir("workdir_threads");
  write_points(dir.file("pa.dat"), 1);
  write_points(dir.file("pb.dat"), 2);
  const std::map<std::string, std::string> got = grids_of_child(dir, [] {
    std::latch start(2);
    bool ok_a = false, ok_b = false;
    std::thread a([&] {
      start.arrive_and_wait();
      ok_a = call_a();
    });
    std::thread b([&] {
      start.arrive_and_wait();
      ok_b = call_b();
    });
    a.join();
    b.join();
    return ok_a && ok_b;
  });
  EXPECT_TRUE(got == in_turn[0] || got == in_turn[1])
      << "a first: " << grid_differences(got, in_turn[0])
      << "b first: " << grid_differences(got, in_turn[1]);
  EXPECT_EQ(dir.entries(),
            (std::set<std::string>{"a.grd", "b.grd", "minc.log", "pa.dat", "pb.dat"}));
}

}  // namespace
