# Small helpers shared by every folder's CMakeLists.txt.

# mv_add_test(NAME name SOURCES ... LIBS ... [DISPLAY])
# One GoogleTest executable; its cases are registered with CTest one by one.
function(mv_add_test)
  cmake_parse_arguments(T "DISPLAY" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT MV_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  # mv_test_main (platform/win's test support) gives every test program a registry and drive of its own.
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock mv_test_main)
  # Every test runs in its own scratch folder, so registry files and snapshots never collide. Tests that
  # show real windows (DISPLAY) take turns on the one display, so no window covers another's pixels.
  set(lock "")
  if(T_DISPLAY)
    set(lock RESOURCE_LOCK display)
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "MV_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp" ${lock})
endfunction()

# mv_add_fuzzer(NAME name SOURCES ... LIBS ... [CORPUS dir])
# A libFuzzer target. With MV_FUZZ (clang) it links libFuzzer's driver. In every other build it links
# a replay driver instead and runs as a test: the files of CORPUS plus a few thousand seeded random
# mutations of them go through the target, so the sanitizer build keeps every parser honest.
function(mv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  if(MV_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${F_NAME} PRIVATE mv_fuzz_replay)
    if(MV_TESTS)
      if(F_CORPUS)
        add_test(NAME fuzz_replay.${F_NAME} COMMAND ${F_NAME} ${F_CORPUS})
      else()
        add_test(NAME fuzz_replay.${F_NAME} COMMAND ${F_NAME})
      endif()
    endif()
  endif()
endfunction()
