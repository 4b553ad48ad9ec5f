# Import libraries that load their DLL at the first call of one of its functions instead
# of at the program's start: each DLL a program imports costs its start some milliseconds
# under Wine, and some (the file dialogs, sound) most sessions call late or never.
# torvale_delayed_import(TARGET DLL FUNCTION@BYTES...) makes TARGET, linked in the DLL's
# import library's place. It names every function the programs call from the DLL, with
# the bytes of its arguments (the 32-bit names carry them); a function missing from the
# list fails the link.
function(torvale_delayed_import target dll)
  set(exports "")
  foreach(entry IN LISTS ARGN)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      string(REGEX REPLACE "@[0-9]+$" "" entry "${entry}")
    endif()
    string(APPEND exports "  ${entry}\n")
  endforeach()
  set(def "${CMAKE_CURRENT_BINARY_DIR}/${target}.def")
  file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}")
  set(library "${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a")
  # --kill-at: the DLL exports the 32-bit names without their @BYTES.
  add_custom_command(OUTPUT "${library}"
    COMMAND "${TORVALE_TRIPLE}-dlltool" --kill-at --input-def "${def}" --output-delaylib "${library}"
    DEPENDS "${def}"
    COMMENT "Making the delayed import library of ${dll}")
  add_custom_target(${target}_library DEPENDS "${library}")
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_library)
  target_link_libraries(${target} INTERFACE "${library}")
endfunction()
