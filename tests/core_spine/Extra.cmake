# The program the start-up tests run as a subprocess.
add_executable(spine_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_spine/testapp/SpineTestApp.cc)
target_link_libraries(spine_testapp PRIVATE vellframework)
set_target_properties(spine_testapp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_${area} spine_testapp)
target_compile_definitions(test_${area} PRIVATE
    VELL_SPINE_TESTAPP="$<TARGET_FILE:spine_testapp>")
