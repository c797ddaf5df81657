// Times CURVMN alone on block-shaped grids with every sweep path the
// processor supports (the row order and each kernel) and prints
// nanoseconds per node update: the solve's processor time divided by
// sweeps x nodes, best of R runs.
//
//   curvmn_bench [--repeat R]
//
// Grids: a full kelvane block (209 x 153) and a torrin block (153 x 104),
// with data near 0.5%, 2%, 5% and 20% of the nodes, 0.5% fixed, from a smooth
// start, 120 sweeps.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "minc/curvmn_kernels.h"
#include "minc/solver.h"

namespace {

// Starting state of one CURVMN call: b holds six zeroed floats per node and iqd one int per node,
// both filled by ASSIGN and BWTS in make_block.
struct Block {
  int32_t nc, nr;
  std::vector<float> zg, b;
  std::vector<int32_t> iqd;
};

// Builds a block from a fixed seed, so every path and repeat gets the same data: a tilted plane of
// 50 + 0.1x - 0.05y, scattered points with probability `data` per node, jittered up to 0.49 cells,
// plus 0.5% of points sitting exactly on nodes.
Block make_block(int32_t nc, int32_t nr, float data, uint32_t seed) {
  Block g{nc, nr, std::vector<float>(static_cast<size_t>(nc * nr)),
          std::vector<float>(static_cast<size_t>(6 * nc * nr), 0.0f),
          std::vector<int32_t>(static_cast<size_t>(nc * nr), 0)};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> xyz;
  for (int32_t j = 1; j <= nr; ++j)
    for (int32_t i = 1; i <= nc; ++i) {
      const float x = static_cast<float>(i), y = static_cast<float>(j);
      g.zg[static_cast<size_t>(minc::node_index(i, j, nc))] = 50.0f + 0.1f * x - 0.05f * y;
      // The order of the u(rng) draws fixes the data set, so reordering them changes every timing.
      if (u(rng) < data)
        xyz.insert(xyz.end(), {x + 0.98f * u(rng) - 0.49f, y + 0.98f * u(rng) - 0.49f,
                               50.0f + 20.0f * u(rng)});
      if (u(rng) < 0.005f) xyz.insert(xyz.end(), {x, y, 50.0f + 20.0f * u(rng)});
    }
  minc::ASSIGN<minc::kKelvaneEngine>(10.0f, 0.0f, 0.0f, nc, nr, g.b.data(),
                                     static_cast<int32_t>(xyz.size()), xyz.data());
  minc::BWTS(0, 10.0f, 0.0f, nc, nr, g.zg.data(), g.iqd.data(), g.b.data());
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      // A non-numeric count makes atoi return 0, and max raises it to 1.
      repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: curvmn_bench [--repeat R]\n");
      return 2;
    }
  }
  // The entry with no kernel is the one printed as "row order"; only kernels the processor
  // supports are added.
  std::vector<std::pair<std::string, const minc::CurvmnKernel*>> paths{{"row order", nullptr}};
  for (const minc::CurvmnKernel& k : minc::curvmn_kernels())
    if (k.supported()) paths.emplace_back(k.name, &k);
  const minc::CurvmnKernel* best = minc::curvmn_best_kernel();
  std::printf("CURVMN uses: %s\n", best != nullptr ? best->name : "row order");
  std::printf("%-10s %9s %6s %8s %12s\n", "path", "block", "data", "sweeps", "ns/update");
  for (const auto& [nc, nr] : {std::pair{209, 153}, std::pair{153, 104}}) {
    for (const float data : {0.005f, 0.02f, 0.05f, 0.2f}) {
      const Block start = make_block(nc, nr, data, 99u);
      for (const auto& [name, kernel] : paths) {
        double best_s = 1e30;
        int32_t ni = 0;
        for (int r = 0; r < repeat; ++r) {
          // Each run works on a fresh copy of start, so no run sees what an earlier one left in
          // the arrays.
          Block g = start;
          float eps1 = 0.0f, dn1 = 0.0f;
          int32_t iconv = 0;
          const std::clock_t c0 = std::clock();
          minc::curvmn_with_kernel(kernel, g.zg.data(), g.iqd.data(), g.b.data(), nc, nr, 0.0f, 120,
                                   eps1, dn1, ni, iconv);
          const std::clock_t c1 = std::clock();
          // std::clock measures processor time, and the minimum over the repeats is kept.
          best_s = std::min(best_s, static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
        }
        // ni, from the last run, gives the sweep count; e.g. 209 x 153 nodes over 120 sweeps is
        // 3,837,240 updates, and 0.5 s prints about 130.3 ns.
        const double updates = static_cast<double>(ni) * nc * nr;
        std::printf("%-10s %4dx%-4d %5.1f%% %8d %12.2f\n", name.c_str(), nc, nr,
                    100.0 * static_cast<double>(data), ni, best_s / updates * 1e9);
        // Flushes so each row appears as soon as it is measured.
        std::fflush(stdout);
      }
    }
  }
  return 0;
}
