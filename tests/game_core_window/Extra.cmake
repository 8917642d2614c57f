target_link_libraries(test_${area} PRIVATE tessarinegame)
# The test data tree is the one the headless tests use.
target_sources(test_${area} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/game_core/GameDataFixture.cpp)
add_dependencies(test_${area} tessarine)
target_compile_definitions(test_${area} PRIVATE VELL_TESSARINE="$<TARGET_FILE:tessarine>"
                                                VELL_GAME_DATA="${PROJECT_BINARY_DIR}/bin"
                                                VELL_GAME_SHOTS="${PROJECT_BINARY_DIR}/game_window_shots")
# Window placement is checked for the editor too, which the build puts into
# the same data tree.
if(TARGET tessarine-editor)
  add_dependencies(test_${area} tessarine-editor)
endif()
