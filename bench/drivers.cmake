# The driver chains per frame: the ActiveX control or the plug-in drawing into the driver's surface under
# the player, beside the engine drawing the same frame into a plain surface; and the alpha pass beside a
# memory copy.
add_executable(bench_drivers ${CMAKE_CURRENT_LIST_DIR}/drivers_bench.cpp)
target_link_libraries(bench_drivers PRIVATE mvplayer mvdriver_activex mvdriver_netscape mvengine benchmark::benchmark)
target_compile_definitions(bench_drivers PRIVATE MV_CONTROL_MODULE="$<TARGET_FILE:mvflash>"
                           MV_DEMO_MOVIE="${MV_DEMO_MOVIE}" MV_BENCH_TMP="${CMAKE_BINARY_DIR}/benchtmp")
add_dependencies(bench_drivers mvflash npswf32 mv_demo_movie)
