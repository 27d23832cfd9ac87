# Video playback: a 640 x 360 clip of ten seconds played by a movie through NetStream and a Video on the
# stage, each frame advanced and drawn, beside FFmpeg decoding the same clip and converting each picture
# with libswscale. mvflvclip (tools/flvclip) encodes the clips at build time.
if(TARGET mvengine AND TARGET mvswf AND TARGET mvflvclip)
  pkg_check_modules(BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
  set(MV_BENCH_VIDEOS ${CMAKE_BINARY_DIR}/bench-videos)
  add_custom_command(OUTPUT ${MV_BENCH_VIDEOS}/bench_flv1.flv
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MV_BENCH_VIDEOS}
    COMMAND mvflvclip --bench ${MV_BENCH_VIDEOS}
    DEPENDS mvflvclip
    COMMENT "Encoding the benchmark's video clips"
    VERBATIM)
  add_custom_target(mv_bench_videos DEPENDS ${MV_BENCH_VIDEOS}/bench_flv1.flv)
  add_executable(bench_video ${CMAKE_CURRENT_LIST_DIR}/video_bench.cpp)
  target_link_libraries(bench_video PRIVATE mvengine mvswf benchmark::benchmark PkgConfig::BENCH_FFMPEG)
  target_compile_definitions(bench_video PRIVATE MV_BENCH_VIDEOS="${MV_BENCH_VIDEOS}")
  add_dependencies(bench_video mv_bench_videos)
endif()
