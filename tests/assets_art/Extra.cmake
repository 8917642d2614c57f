# The art checks compile the art generator's own sources.
file(GLOB ART_GENERATOR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/generator/art/*.cpp)
target_sources(test_${area} PRIVATE ${ART_GENERATOR_SOURCES})
target_include_directories(test_${area} PRIVATE ${PROJECT_SOURCE_DIR})
