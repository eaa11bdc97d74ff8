# Sources are found by folder, so that adding a file never means editing a list.

# skrib_glob(OUT DIR...) collects the .cpp files under each DIR, recursively.
function(skrib_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# skrib_test(NAME DIR LIBS...) builds one GoogleTest program from the sources under DIR. A DIR/main.cpp
# is the program's own main (one that runs the program in a child's mode); the others take GoogleTest's.
function(skrib_test name dir)
  skrib_glob(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  if(TARGET test_slips)
    target_link_libraries(${name} PRIVATE test_slips)
  endif()
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/main.cpp)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # What the tests load from the programs' folder at run time, so that building one test program is enough.
  foreach(needed skin skrib zimo skrib-server skrib-player skrib-music lw_webengine)
    if(TARGET ${needed})
      add_dependencies(${name} ${needed})
    endif()
  endforeach()
  include(GoogleTest)
  # Each program is asked for its tests when ctest starts; a sanitized one on a loaded machine may take longer than
  # the default five seconds to list them.
  # Tests that run several programs of their own at once (named by a GoogleTest filter in SKRIB_HEAVY_<NAME>) count
  # as that many processors, so that a parallel run never starts more of them than the machine carries.
  if(DEFINED SKRIB_HEAVY_${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "-${SKRIB_HEAVY_${name}}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "${SKRIB_HEAVY_${name}}"
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" PROCESSORS ${SKRIB_HEAVY_PROCESSORS})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
