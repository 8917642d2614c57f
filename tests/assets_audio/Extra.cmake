# The audio generator's own sources run inside the test, so it can write the
# sounds and songs into a scratch folder twice and compare the bytes.
file(GLOB AUDIO_GENERATOR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/generator/audio/*.cpp)
target_sources(test_${area} PRIVATE ${AUDIO_GENERATOR_SOURCES})
target_include_directories(test_${area} PRIVATE ${PROJECT_SOURCE_DIR})
