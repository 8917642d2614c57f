# The playback window tests run the demo test program of core_demo.
add_dependencies(test_core_demo_window demo_testapp)
target_compile_definitions(test_core_demo_window PRIVATE "VELL_DEMO_TESTAPP=\"$<TARGET_FILE:demo_testapp>\"")
