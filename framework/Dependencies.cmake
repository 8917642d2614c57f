# Extra Debian libraries of the framework; each area appends its own.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
find_package(JPEG REQUIRED)
target_link_libraries(vellframework PUBLIC PkgConfig::LIBPNG JPEG::JPEG)
# The sound loader decodes Ogg Vorbis effects itself, with the integer decoder.
target_link_libraries(vellframework PRIVATE vellvorbisidec)
