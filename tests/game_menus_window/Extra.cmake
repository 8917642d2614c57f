target_link_libraries(test_${area} PRIVATE tessarinegame)
# Screenshots of the scripted run go under the build folder.
target_compile_definitions(test_${area} PRIVATE
  VELL_MENUS_SHOT_DIR="${PROJECT_BINARY_DIR}/tests/game_menus_window_shots"
  VELL_GAME_DATA_DIR="${PROJECT_BINARY_DIR}/bin")
