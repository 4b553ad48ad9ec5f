# The profile's files between the training run's object and the optimised one.
#   cmake -DDIR=D -DCLEAR=1 -P profile.cmake    removes the counts of an earlier run
#   cmake -DDIR=D -DTO=T -P profile.cmake       copies D's counts to the same places under
#                                               T, and fails when there are none
file(GLOB_RECURSE counts RELATIVE "${DIR}" "${DIR}/*.gcda")
if(CLEAR)
  foreach(file IN LISTS counts)
    file(REMOVE "${DIR}/${file}")
  endforeach()
  return()
endif()
if(NOT counts)
  message(FATAL_ERROR "the training run wrote no counts into ${DIR}")
endif()
foreach(file IN LISTS counts)
  get_filename_component(folder "${TO}/${file}" DIRECTORY)
  file(COPY "${DIR}/${file}" DESTINATION "${folder}")
endforeach()
