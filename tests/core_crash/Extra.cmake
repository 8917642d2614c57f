# The program the crash tests run as a subprocess and let fault.
add_executable(crash_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_crash/testapp/CrashTestApp.cc)
target_link_libraries(crash_testapp PRIVATE vellframework)
set_target_properties(crash_testapp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_${area} crash_testapp)
target_compile_definitions(test_${area} PRIVATE
    VELL_CRASH_TESTAPP="$<TARGET_FILE:crash_testapp>")
