# The session drives the real program on the data tree the build generates;
# screenshots go under the build folder.
target_link_libraries(test_${area} PRIVATE corvenaleditor)
target_compile_definitions(test_${area} PRIVATE VELL_DATA_TREE="${PROJECT_BINARY_DIR}/bin"
                                                VELL_SHOT_FOLDER="${PROJECT_BINARY_DIR}/editor_screens")
if(TARGET tessarine-editor)
  add_dependencies(test_${area} tessarine-editor)
endif()
# Another program's windows, shown beside the editor's boxes, and the
# server's times of the tools' button presses.
pkg_check_modules(TEST_X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(TEST_XI REQUIRED IMPORTED_TARGET xi)
target_link_libraries(test_${area} PRIVATE PkgConfig::TEST_X11 PkgConfig::TEST_XI)
