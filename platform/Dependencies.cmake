# Extra Debian libraries of the platform modules; each module appends its own.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(vellplatform PRIVATE PkgConfig::FREETYPE2 PkgConfig::FONTCONFIG)
# Sound: the integer Ogg Vorbis decoder, MP3 and tracker-module decoding.
include(${CMAKE_CURRENT_LIST_DIR}/IntegerVorbis.cmake)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
target_link_libraries(vellplatform PRIVATE vellvorbisidec PkgConfig::MPG123 PkgConfig::OPENMPT)
# Placing SDL's message boxes: a connection to the X server of its own.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(vellplatform PRIVATE PkgConfig::X11)
