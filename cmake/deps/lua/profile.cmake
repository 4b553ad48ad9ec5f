# The profile's files between the training run's objects and the optimised ones.
#   cmake -DDIR=D -DCLEAR=1 -P profile.cmake    removes the counts of an earlier run
#   cmake -DDIR=D -DTO=T -DEXPECTED=N -P ...    copies D's counts to the same places under
#                                               T and fails unless all N objects have one
file(GLOB_RECURSE counts RELATIVE "${DIR}" "${DIR}/*.gcda")
if(CLEAR)
  foreach(file IN LISTS counts)
    file(REMOVE "${DIR}/${file}")
  endforeach()
  return()
endif()
list(LENGTH counts found)
if(NOT found EQUAL EXPECTED)
  message(FATAL_ERROR "the training run wrote the counts of ${found} of Lua's ${EXPECTED} files")
endif()
foreach(file IN LISTS counts)
  get_filename_component(folder "${TO}/${file}" DIRECTORY)
  file(COPY "${DIR}/${file}" DESTINATION "${folder}")
endforeach()
