# The data tests read the tree the build generated beside the programs, and
# run the generator (whole, or its data part) to check that it is repeatable.
target_link_libraries(test_${area} PRIVATE tessarineassets)
add_dependencies(test_${area} game-data tessarine-assets)
target_compile_definitions(test_${area} PRIVATE
    VELL_DATA_TREE="${PROJECT_BINARY_DIR}/bin"
    VELL_ASSETS_PROGRAM="$<TARGET_FILE:tessarine-assets>")
if(VELL_DATA_FROM AND EXISTS ${VELL_DATA_FROM}/.assets-stamp)
  # The tree was copied from another build; its generator is checked there.
  target_compile_definitions(test_${area} PRIVATE VELL_DATA_COPIED=1)
endif()
