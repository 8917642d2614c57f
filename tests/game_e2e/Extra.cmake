# The autopilot plays the real game code on the data tree the build
# generates. The sanitizer build plays one level of each scene.
target_link_libraries(test_${area} PRIVATE tessarinegame)
add_dependencies(test_${area} game-data)
target_compile_definitions(test_${area} PRIVATE VELL_GAME_DATA="${PROJECT_BINARY_DIR}/bin")
if(VELL_SANITIZE)
  target_compile_definitions(test_${area} PRIVATE VELL_AUTOPILOT_ONE_LEVEL_PER_SCENE=1)
endif()
