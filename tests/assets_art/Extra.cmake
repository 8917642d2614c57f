# The art checks run the art generator's own code from the generator library.
target_link_libraries(test_${area} PRIVATE tessarineassets)
# Every caption drawn with the generated fonts goes under the build folder for review.
target_compile_definitions(test_${area} PRIVATE
  VELL_CAPTION_SHOT_DIR="${PROJECT_BINARY_DIR}/tests/caption_shots")
