# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# Outside the debug builds the plug-in, the framework's libraries and the host program pack
# their relative relocations: the loader then reads, and keeps resident, a table a tenth the
# size (some 6 MB less for the host with a full timeline). mold writes that table
# without the version mark the C library asks for, so they link with the system linker.
include(CheckLinkerFlag)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=bfd)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SKRIB_PACKED_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
function(skrib_pack_relocations target)
  if(SKRIB_PACKED_RELOCATIONS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# Outside the debug builds each function of the plug-in, the framework libraries and the host has a
# section of its own, and those a start and its first rows run (cmake/start_functions.txt, made by
# bench/start_functions.sh) are linked side by side ahead of the rest of each binary's code. A host
# keeps resident every page of code it has touched, and the page cache hands out large pieces at
# once: laid out by source file, the few functions a start runs had most of a library's code
# resident. Linked with the system linker, as the packed relocations are.
#   skrib_order_start_code(TARGET OBJECTS...)   TARGET links the code that the OBJECTS targets compile
option(SKRIB_START_CODE_ORDER "Lay the start functions together (release builds)" ON)
function(skrib_order_start_code target)
  if(NOT SKRIB_PACKED_RELOCATIONS OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  foreach(objects ${ARGN})
    target_compile_options(${objects} PRIVATE -ffunction-sections)
  endforeach()
  if(NOT SKRIB_START_CODE_ORDER)
    return()
  endif()
  set(list ${CMAKE_SOURCE_DIR}/cmake/start_functions.txt)
  set(script ${CMAKE_BINARY_DIR}/start_functions.ld)
  file(STRINGS ${list} names)
  list(TRANSFORM names PREPEND "    *(.text.")
  list(TRANSFORM names APPEND ")")
  list(JOIN names "\n" patterns)
  file(CONFIGURE OUTPUT ${script} CONTENT "SECTIONS\n{\n  .text.start :\n  {\n${patterns}\n  }\n}\nINSERT BEFORE .text;\n" @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-T,${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# Warnings are errors in the gcc builds; clang, for the fuzzers only, warns otherwise.
set(SKRIB_WERROR -Werror)
if(SKRIB_FUZZ)
  set(SKRIB_WERROR)
endif()
add_compile_options(-Wall -Wextra ${SKRIB_WERROR} -Wno-unused-parameter -Wno-missing-field-initializers)

# The fuzz build instruments everything for coverage; only the fuzzer programs link
# the fuzzing engine (tests/fuzz).
if(SKRIB_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SKRIB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A shared library shows only the names marked with its export macro. Under the sanitizers every
# name stays seen: the undefined-behaviour checks of a caller read the type information of each
# class they meet, and a library that hides its classes does not export it.
function(skrib_hide_names target)
  if(NOT SKRIB_SANITIZE AND NOT SKRIB_FUZZ)
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()
