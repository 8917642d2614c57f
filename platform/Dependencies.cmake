# Extra Debian libraries of the platform modules; each module appends its own.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(vellplatform PUBLIC PkgConfig::FREETYPE2 PkgConfig::FONTCONFIG)
