# The surface blits benchmark compares keyed sprites with SDL's run-length blit.
target_link_libraries(bench_surface_blits PRIVATE PkgConfig::SDL2)
