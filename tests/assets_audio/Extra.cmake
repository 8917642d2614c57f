# The tests read the sounds and songs the build generated into the programs'
# folder, and run the audio generator once more into a scratch folder to
# compare the bytes.
target_link_libraries(test_${area} PRIVATE tessarineassets)
add_dependencies(test_${area} game-data)
target_compile_definitions(test_${area} PRIVATE VELL_DATA_TREE="${PROJECT_BINARY_DIR}/bin")
