# The program the demo start-up tests run as a subprocess.
add_executable(demo_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_demo/testapp/DemoTestApp.cc)
target_link_libraries(demo_testapp PRIVATE vellframework)
set_target_properties(demo_testapp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_${area} demo_testapp)
target_compile_definitions(test_${area} PRIVATE
    VELL_DEMO_TESTAPP="$<TARGET_FILE:demo_testapp>")
