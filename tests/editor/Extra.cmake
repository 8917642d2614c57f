# The editor's library, and the game's, which reads the levels the editor
# saves; the data tree the build generates, for the sample levels.
target_link_libraries(test_${area} PRIVATE corvenaleditor tessarinegame)
target_compile_definitions(test_${area} PRIVATE VELL_DATA_TREE="${PROJECT_BINARY_DIR}/bin")
