# A helper that encodes Ogg Vorbis test tones; kept out of the test program
# itself, whose decoder shares symbol names with the encoder library.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
vell_test_helper(media_sound_make_ogg ${CMAKE_CURRENT_SOURCE_DIR}/media_sound/MakeTestOgg.c
                 VELL_MAKE_TEST_OGG LIBRARIES PkgConfig::VORBISENC m)
target_compile_definitions(test_${area} PRIVATE
    VELL_SOUND_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/media_sound/data")
# The tests hold the readers' output against the decoder library's own.
pkg_check_modules(TEST_VORBISIDEC REQUIRED IMPORTED_TARGET vorbisidec)
target_link_libraries(test_${area} PRIVATE PkgConfig::TEST_VORBISIDEC)
