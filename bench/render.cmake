# Frame rendering: the engine drawing a busy vector movie, beside the same paths drawn with cairo alone;
# and filtered objects, beside the same filtering with cairo and pixman.
if(TARGET mvengine AND TARGET mvswf)
  pkg_check_modules(BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo pixman-1)
  add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
  target_link_libraries(bench_render PRIVATE mvengine mvswf benchmark::benchmark PkgConfig::BENCH_CAIRO)
endif()
