# The player's per-frame host cost: painting the background into the driver's surface and copying the
# surface onto the control's canvas, beside a plain memory copy of the surface.
if(TARGET mvplayer)
  add_executable(bench_player ${CMAKE_CURRENT_LIST_DIR}/player_bench.cpp)
  target_link_libraries(bench_player PRIVATE mvplayer benchmark::benchmark)
endif()
