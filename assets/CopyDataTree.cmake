# cmake -DFROM=<programs' folder> -DTO=<programs' folder> -P CopyDataTree.cmake
# Copies the generated data tree (every folder of FROM) into TO. Programs and
# files beside them stay; so do folders the programs make at run time.
file(GLOB entries LIST_DIRECTORIES true RELATIVE ${FROM} ${FROM}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${FROM}/${entry} AND NOT entry MATCHES "^(_|\\.)|^(userdata|cached)$")
    file(REMOVE_RECURSE ${TO}/${entry})
    file(COPY ${FROM}/${entry} DESTINATION ${TO})
  endif()
endforeach()
