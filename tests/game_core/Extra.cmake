target_link_libraries(test_${area} PRIVATE tessarinegame)
# Drawing tests with the generated art read the programs' folder.
target_compile_definitions(test_${area} PRIVATE VELL_GAME_DATA="${PROJECT_BINARY_DIR}/bin")
