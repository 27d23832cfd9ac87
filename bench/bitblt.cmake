# GDI block transfer: BitBlt SRCCOPY of a player-sized surface beside a plain memcpy of the same bytes.
if(TARGET mvwin)
  add_executable(bench_bitblt ${CMAKE_CURRENT_LIST_DIR}/bitblt_bench.cpp)
  target_link_libraries(bench_bitblt PRIVATE mvwin benchmark::benchmark)
endif()
