# What `cmake --install build --prefix P` puts under P, and the Debian
# package `cpack -G DEB` makes of the same files:
#
#   bin/                      kelvane, torrin, brimlet, augerine, gridtool
#   lib/                      libminc.so.1.0.0 and libminc_torrin.so.1.0.0,
#                             with their SONAME links and development links
#   include/                  minc.h, minc_torrin.h, minc_common.h
#   lib/pkgconfig/            minc.pc, minc_torrin.pc
#   lib/cmake/minc/           the CMake package minc: minc::minc, minc::minc_torrin
#   share/man/man1, man3      the programs' pages; minc(3), also named MINC(3)
#                             and GEOROT(3)
#
# (lib is CMAKE_INSTALL_LIBDIR of GNUInstallDirs.) Every installed path is
# relative to the prefix, so an installed tree can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SUITE_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/minc)
set(_staged ${CMAKE_BINARY_DIR}/install-files)

install(TARGETS kelvane torrin brimlet augerine gridtool
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS minc minc_torrin EXPORT mincTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES minc/include/minc.h minc/include/minc_torrin.h minc/include/minc_common.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The CMake package: find_package(minc CONFIG) gives minc::minc and
# minc::minc_torrin; any 1.x asks for the same ABI as 1.0.
install(EXPORT mincTargets NAMESPACE minc:: FILE mincTargets.cmake
        DESTINATION ${SUITE_CMAKE_PACKAGE_DIR})
configure_package_config_file(cmake/mincConfig.cmake.in ${_staged}/mincConfig.cmake
                              INSTALL_DESTINATION ${SUITE_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${_staged}/mincConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${_staged}/mincConfig.cmake ${_staged}/mincConfigVersion.cmake
        DESTINATION ${SUITE_CMAKE_PACKAGE_DIR})

# pkg-config files, one per library. They name their directories relative
# to their own place (${pcfiledir}), so they hold wherever the tree lands.
file(RELATIVE_PATH SUITE_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" SUITE_PC_TO_PREFIX "${SUITE_PC_TO_PREFIX}")
foreach(_pc minc minc_torrin)
  if(_pc STREQUAL "minc")
    set(SUITE_PC_DESCRIPTION "Minimum-curvature gridding engine of kelvane: MINC (20 arguments) and GEOROT")
    set(SUITE_PC_HEADER minc.h)
  else()
    set(SUITE_PC_DESCRIPTION "Minimum-curvature gridding engine of torrin: MINC (19 arguments) and GEOROT")
    set(SUITE_PC_HEADER minc_torrin.h)
  endif()
  set(SUITE_PC_NAME ${_pc})
  configure_file(cmake/minc.pc.in ${_staged}/${_pc}.pc @ONLY)
  install(FILES ${_staged}/${_pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# Manual pages, written in man(7) under docs/man. MINC.3 and GEOROT.3 are
# one-line pages that source minc.3.
install(FILES docs/man/kelvane.1 docs/man/torrin.1 docs/man/brimlet.1 docs/man/augerine.1
              docs/man/gridtool.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/man/minc.3 docs/man/MINC.3 docs/man/GEOROT.3
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

# The Debian package: the installed tree under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kelvane suite maintainers <maintainers@kelvane-suite.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "section converters for rectilinear 3-D models and a minimum-curvature gridding engine")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kelvane and torrin cut a model on a rectilinear mesh into sections and grid each\n\
one into a grid file; brimlet sets a box of a model to a value; augerine samples a\n\
model at drill-hole positions; gridtool summarises, draws and exports grid files.\n\
The minimum-curvature engine is also a C library (libminc, libminc_torrin) with\n\
headers, pkg-config files and a CMake package.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# gridtool draws its labels with the DejaVu fonts, found at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The libraries the programs and engines link (libc6, libstdc++6, libpng,
# libfreetype, GDAL when gridtool was built with it) come from
# dpkg-shlibdeps where it is installed (package dpkg-dev).
find_program(SUITE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SUITE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6, libstdc++6, libgcc-s1, libpng16-16, libfreetype6")
endif()
# A shlibs file, so that packages built against libminc depend on this one.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
