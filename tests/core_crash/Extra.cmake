# The program the crash tests run as a subprocess and let fault.
vell_test_helper(crash_testapp ${CMAKE_CURRENT_SOURCE_DIR}/core_crash/testapp/CrashTestApp.cc VELL_CRASH_TESTAPP)
