# Warnings of every target, linked PRIVATE so that they never reach a
# consumer's flags (-Wold-style-cast for C++ only: the benchmark's outside
# caller is C). SUITE_WERROR (the dev preset) makes them errors.
add_library(suite_warnings INTERFACE)
target_compile_options(suite_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wconversion -Wdouble-promotion
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<BOOL:${SUITE_WERROR}>:-Werror>)

# Layers. Headers are included as "common/x.h", "gridout/x.h", "minc/x.h",
# and each folder may include only its own headers and those of the layers
# it links:
#
#   common  <-  gridout  <-  minc  <-  kelvane (converter/), torrin (converter_early/)
#   common  <-  brimlet (fill/), augerine (drillhole/)
#
# The source root cannot be on an include path, since it holds every folder.
# Instead each folder gets an include root of its own in the build tree that
# holds one symbolic link, <build>/layers/<folder>/<folder> -> <source>/<folder>.
# A folder's target puts its root on its PUBLIC include path, so linking a
# layer is what makes its headers visible, and an include that goes up a layer
# (gridout including "minc/...") does not compile.

# suite_layer_root(<name> <path> <out-var>): the root <build>/layers/<name>
# holding the link <path> -> <source>/<path>.
function(suite_layer_root name path out_var)
  set(_root ${CMAKE_BINARY_DIR}/layers/${name})
  get_filename_component(_parent ${_root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${_root}/${path} SYMBOLIC)
  set(${out_var} ${_root} PARENT_SCOPE)
endfunction()

# suite_library(<target> <folder> SOURCES <files...> LINKS <layers...>): the
# static library of a folder, its sources named relative to the folder.
function(suite_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "" "SOURCES;LINKS")
  add_library(${target} STATIC ${_arg_SOURCES})
  suite_layer_root(${folder} ${folder} _root)
  target_include_directories(${target} PUBLIC ${_root})
  target_link_libraries(${target} PUBLIC ${_arg_LINKS} PRIVATE suite_warnings)
endfunction()

# suite_program(<exe> <folder> SOURCES <files...> LINKS <layers...>): a thin
# program. main.cpp becomes the executable; the other sources form the
# library <exe>_lib that the folder's tests link too.
function(suite_program exe folder)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "" "SOURCES;LINKS")
  suite_library(${exe}_lib ${folder} SOURCES ${_arg_SOURCES} LINKS ${_arg_LINKS})
  add_executable(${exe} main.cpp)
  target_link_libraries(${exe} PRIVATE ${exe}_lib suite_warnings)
  if(SUITE_TESTS)
    suite_add_tests(${exe}_tests ${exe}_lib)
    add_dependencies(${exe}_tests ${exe})
  endif()
endfunction()
