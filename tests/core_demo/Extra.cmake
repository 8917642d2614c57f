# The program the demo start-up tests run as a subprocess.
vell_test_helper(demo_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_demo/testapp/DemoTestApp.cc VELL_DEMO_TESTAPP)
