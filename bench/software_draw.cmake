# The software drawing benchmark compares against pixman doing the same work.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_software_draw PRIVATE PkgConfig::PIXMAN)
