/*
 * Builds a suite::Mesh in memory from an origin and the widths along each axis. The counts come
 * from the vector sizes, and the widths are copied into arrays indexed from 1. Every other array
 * is sized before compute_boundaries and compute_centres run on the mesh.
 */
#include "tests/support/mesh_fixture.h"

#include <cstddef>
#include <cstdint>

namespace suite_test {

suite::Mesh make_mesh(float xo, const std::vector<float>& xw, float yo,
                      const std::vector<float>& yw, float zo, const std::vector<float>& zw) {
  suite::Mesh m;
  m.MX = static_cast<int32_t>(xw.size());
  m.MY = static_cast<int32_t>(yw.size());
  m.MZ = static_cast<int32_t>(zw.size());
  m.XOR = xo;
  m.YOR = yo;
  m.ZOR = zo;
  m.XMESH = suite::RealArray(m.MX);
  m.YMESH = suite::RealArray(m.MY);
  m.ZMESH = suite::RealArray(m.MZ);
  // The RealArrays here are indexed from 1, so i-1 picks the matching vector element.
  for (int32_t i = 1; i <= m.MX; ++i) m.XMESH(i) = xw[static_cast<size_t>(i - 1)];
  for (int32_t j = 1; j <= m.MY; ++j) m.YMESH(j) = yw[static_cast<size_t>(j - 1)];
  for (int32_t k = 1; k <= m.MZ; ++k) m.ZMESH(k) = zw[static_cast<size_t>(k - 1)];
  // These arrays hold one entry more than the widths: three widths give a four-entry array.
  m.XNODE = suite::RealArray(m.MX + 1);
  m.YNODE = suite::RealArray(m.MY + 1);
  m.ZNODE = suite::RealArray(m.MZ + 1);
  m.XMIDPT = suite::RealArray(m.MX);
  m.YMIDPT = suite::RealArray(m.MY);
  m.ZMIDPT = suite::RealArray(m.MZ);
  suite::compute_boundaries(m);
  suite::compute_centres(m);
  return m;
}

}  // namespace suite_test
