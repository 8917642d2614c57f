# A helper that encodes Ogg Vorbis test tones; kept out of the test program
# itself, whose decoder shares symbol names with the encoder library.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_executable(media_sound_make_ogg ${CMAKE_CURRENT_SOURCE_DIR}/media_sound/MakeTestOgg.c)
target_link_libraries(media_sound_make_ogg PRIVATE PkgConfig::VORBISENC m)
set_target_properties(media_sound_make_ogg PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(test_${area} media_sound_make_ogg)
target_compile_definitions(test_${area} PRIVATE
    VELL_MAKE_TEST_OGG="$<TARGET_FILE:media_sound_make_ogg>")
target_compile_definitions(test_${area} PRIVATE
    VELL_SOUND_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/media_sound/data")
