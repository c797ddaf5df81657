// The engine against GMT's surface (tension 0) on the same scattered data:
// points uniform on a 6000 x 6000 square with a smooth field, gridded onto
// N x N nodes covering the square. Every run is a separate process timed
// from start to exit, with its peak resident memory from wait4; within each
// repetition the cases and the programs alternate, and the table shows
// medians. GMT is used only when a `gmt` program is on the PATH; it is a
// peer for comparison, not a dependency of anything.
//
//   minc_vs_gmt [--repeat R] [--only N]
//
// Columns: kelvane's engine (libminc.so through minc_call), torrin's
// (libminc_torrin.so), `gmt blockmean | gmt surface -T0`, `gmt surface -T0`,
// the engines' time over the faster GMT variant, and peak memory.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "minc/curvmn_kernels.h"

namespace {

namespace fs = std::filesystem;

constexpr float kSide = 6000.0f;

struct Case {
  int32_t n;       // nodes a side
  int32_t points;  // data points
};

constexpr Case kCases[] = {{101, 20000},   {301, 20000},  {1001, 2000},  {1001, 20000},
                           {1001, 200000}, {2001, 20000}, {2001, 200000}};

struct Run {
  double ms = 0.0;
  double cpu_ms = 0.0;  // user + system
  double rss_mib = 0.0;
  bool ok = false;
};

// Runs argv as a child process; wall time and peak resident memory.
Run run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The programs' own messages (GMT's warnings) would break up the table.
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Run r;
  if (pid < 0) return r;
  int status = 0;
  struct rusage ru {};
  if (wait4(pid, &status, 0, &ru) != pid) return r;
  const auto t1 = std::chrono::steady_clock::now();
  r.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  r.rss_mib = static_cast<double>(ru.ru_maxrss) / 1024.0;
  const auto msec = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  r.cpu_ms = msec(ru.ru_utime) + msec(ru.ru_stime);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

void write_points(const std::string& name, int32_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, kSide);
  std::vector<float> rec;
  rec.reserve(static_cast<size_t>(3 * count));
  const float k = 6.2831853f / kSide;
  for (int32_t p = 0; p < count; ++p) {
    const float x = u(rng), y = u(rng);
    rec.insert(
        rec.end(),
        {x, y, 100.0f + 20.0f * std::sin(3.0f * k * x) * std::cos(2.0f * k * y) + 0.002f * x});
  }
  FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr || std::fwrite(rec.data(), sizeof(float), rec.size(), f) != rec.size()) {
    std::fprintf(stderr, "minc_vs_gmt: cannot write %s\n", name.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

double median(std::vector<double> v) {
  if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

std::string fmt(const char* f, double v) {
  if (std::isnan(v)) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  int32_t only = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      only = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: minc_vs_gmt [--repeat R] [--only N]\n");
      return 2;
    }
  }
  const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  const std::string kelvane = (bin / "minc_call").string();
  const std::string torrin = (bin / "minc_call_torrin").string();

  const fs::path old = fs::current_path();
  std::string tmpl = "/tmp/minc_vs_gmt_XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) {
    std::fprintf(stderr, "minc_vs_gmt: cannot make a temporary directory\n");
    return 1;
  }
  fs::current_path(tmpl);

  const bool gmt = run({"gmt", "--version"}).ok;
  const minc::CurvmnKernel* k = minc::curvmn_best_kernel();
  std::printf("CURVMN kernel: %s; GMT: %s; medians of %d alternated runs\n\n",
              k != nullptr ? k->name : "row order", gmt ? "found" : "not installed", repeat);

  std::vector<Case> cases;
  for (const Case& c : kCases)
    if (only == 0 || c.n == only) cases.push_back(c);
  // Per case and program (kelvane, torrin, blockmean + surface, surface): times and memory.
  using Times = std::vector<std::vector<std::vector<double>>>;
  Times ms(cases.size(), std::vector<std::vector<double>>(4));
  Times cpu = ms;
  std::vector<std::vector<double>> rss(cases.size(), std::vector<double>(4, 0.0));
  int status = 0;
  for (int r = 0; r < repeat; ++r) {
    for (size_t ci = 0; ci < cases.size(); ++ci) {
      const Case& c = cases[ci];
      const std::string data = "points_" + std::to_string(ci) + ".bin";
      if (r == 0) write_points(data, c.points, 4242u + static_cast<uint32_t>(ci));
      const std::string n = std::to_string(c.n);
      const std::string cell = fmt("%.6g", static_cast<double>(kSide) / (c.n - 1));
      const std::string region = "-R0/" + fmt("%.0f", static_cast<double>(kSide)) + "/0/" +
                                 fmt("%.0f", static_cast<double>(kSide));
      const std::string inc = "-I" + cell;
      const std::vector<std::vector<std::string>> cmds = {
          {kelvane, data, "engine.grd", n, cell, "0"},
          {torrin, data, "engine.grd", n, cell, "0"},
          {"sh", "-c",
           "gmt blockmean " + data + " -bi3f " + region + " " + inc +
               " -bo3f | gmt surface -bi3f " + region + " " + inc + " -T0 -Ggmt.grd=bf"},
          {"gmt", "surface", data, "-bi3f", region, inc, "-T0", "-Ggmt.grd=bf"}};
      // Rotate the order from case to case and repetition to repetition.
      for (size_t s = 0; s < cmds.size(); ++s) {
        const size_t p = (s + ci + static_cast<size_t>(r)) % cmds.size();
        if (p >= 2 && !gmt) continue;
        const Run res = run(cmds[p]);
        if (!res.ok) {
          std::fprintf(stderr, "minc_vs_gmt: %s failed on %d x %d\n", cmds[p][0].c_str(), c.n, c.n);
          status = 1;
          continue;
        }
        ms[ci][p].push_back(res.ms);
        cpu[ci][p].push_back(res.cpu_ms);
        rss[ci][p] = std::max(rss[ci][p], res.rss_mib);
      }
    }
  }

  // Wall-clock time is what a user waits; on a machine shared with other
  // work the processor time (user + system) is the steadier figure.
  for (const bool wall : {true, false}) {
    const Times& t = wall ? ms : cpu;
    std::printf("%s\n\n", wall ? "Wall-clock time:" : "\nProcessor time (user + system):");
    std::printf(
        "| grid, points | engine | torrin | GMT blockmean+surface | GMT surface | engine / faster "
        "GMT | torrin / faster GMT | peak RSS engine / torrin / GMT |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (size_t ci = 0; ci < cases.size(); ++ci) {
      const double e = median(t[ci][0]), tr = median(t[ci][1]);
      const double g1 = median(t[ci][2]), g2 = median(t[ci][3]);
      const double g = std::min(g1, g2);
      const double grss = std::max(rss[ci][2], rss[ci][3]);
      std::printf("| %d², %dk | %s ms | %s ms | %s ms | %s ms | %s | %s | %s / %s / %s MiB |\n",
                  cases[ci].n, cases[ci].points / 1000, fmt("%.0f", e).c_str(),
                  fmt("%.0f", tr).c_str(), fmt("%.0f", g1).c_str(), fmt("%.0f", g2).c_str(),
                  fmt("%.2f", e / g).c_str(), fmt("%.2f", tr / g).c_str(),
                  fmt("%.1f", rss[ci][0]).c_str(), fmt("%.1f", rss[ci][1]).c_str(),
                  gmt ? fmt("%.0f", grss).c_str() : "-");
    }
  }

  std::error_code ec;
  fs::current_path(old, ec);
  // Remove only the directory mkdtemp made under /tmp, after leaving it.
  if (!ec && tmpl.rfind("/tmp/minc_vs_gmt_", 0) == 0 && tmpl.size() > 17) fs::remove_all(tmpl, ec);
  return status;
}
