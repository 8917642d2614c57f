# The self-test's card lists are read from the program's working folder:
# copy them next to the programs.
foreach(list vhw.dat vhwb.dat)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${list} ${PROJECT_BINARY_DIR}/bin/${list} COPYONLY)
endforeach()
