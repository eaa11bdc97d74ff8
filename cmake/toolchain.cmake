# Compiler settings shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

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
