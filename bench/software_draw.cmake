# The software drawing benchmark compares against SDL and pixman doing the same work.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_software_draw PRIVATE PkgConfig::PIXMAN)
target_link_libraries(bench_software_draw PRIVATE PkgConfig::SDL2)
