# The integer Ogg Vorbis decoder (libvorbisidec), for every program and test
# that decodes Oggs itself: link `vellvorbisidec`, never the library.
#
# It exports the same ov_* and vorbis_* names as libvorbisfile and libvorbis,
# with other structure layouts, and libopenmpt decodes Vorbis-compressed
# module samples with those two. Were the decoder a shared library, or its
# names among a program's exported ones (the programs link with -rdynamic),
# libopenmpt's and libvorbisfile's calls would bind to it. So its static
# archive is linked in and its names kept out of the dynamic symbol table:
# each family's calls stay within the family.
pkg_check_modules(VORBISIDEC REQUIRED vorbisidec)
pkg_check_modules(VORBISIDEC_OGG REQUIRED IMPORTED_TARGET GLOBAL ogg)
find_library(VELL_VORBISIDEC_ARCHIVE NAMES libvorbisidec.a HINTS ${VORBISIDEC_LIBRARY_DIRS}
             REQUIRED)
get_filename_component(VELL_VORBISIDEC_ARCHIVE_NAME ${VELL_VORBISIDEC_ARCHIVE} NAME)
add_library(vellvorbisidec INTERFACE)
target_include_directories(vellvorbisidec SYSTEM INTERFACE ${VORBISIDEC_INCLUDE_DIRS})
target_link_libraries(vellvorbisidec INTERFACE ${VELL_VORBISIDEC_ARCHIVE} PkgConfig::VORBISIDEC_OGG)
target_link_options(vellvorbisidec INTERFACE "LINKER:--exclude-libs,${VELL_VORBISIDEC_ARCHIVE_NAME}")
