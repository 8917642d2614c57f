# The program the start-up tests run as a subprocess.
vell_test_helper(spine_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_spine/testapp/SpineTestApp.cc VELL_SPINE_TESTAPP)
