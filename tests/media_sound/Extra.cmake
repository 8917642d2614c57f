# A helper that encodes Ogg Vorbis test tones; kept out of the test program
# itself, whose decoder shares symbol names with the encoder library.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
vell_test_helper(media_sound_make_ogg ${CMAKE_CURRENT_SOURCE_DIR}/media_sound/MakeTestOgg.c
                 VELL_MAKE_TEST_OGG LIBRARIES PkgConfig::VORBISENC m)
target_compile_definitions(test_${area} PRIVATE
    VELL_SOUND_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/media_sound/data")
# The tests hold the readers' output against the decoder library's own, linked
# as the programs link it.
target_link_libraries(test_${area} PRIVATE vellvorbisidec)
# A helper that writes one-note tracker modules around a sound file, and the
# tracker library the tests hold the music players' output against.
vell_test_helper(media_sound_make_module ${CMAKE_CURRENT_SOURCE_DIR}/media_sound/MakeTestModule.c
                 VELL_MAKE_TEST_MODULE STANDALONE)
pkg_check_modules(TEST_OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
target_link_libraries(test_${area} PRIVATE PkgConfig::TEST_OPENMPT)
