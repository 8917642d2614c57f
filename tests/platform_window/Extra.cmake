# The windowed tests drive the same recording window as the other platform tests.
target_sources(test_${area} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform_core/RecordingWindow.cpp)
