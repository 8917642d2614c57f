# The watchdog's quit is an SDL event, which the tests look for.
target_link_libraries(test_${area} PRIVATE PkgConfig::SDL2)
