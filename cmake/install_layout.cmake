# Where `cmake --install` puts things (GNUInstallDirs), and run paths relative to $ORIGIN, so the
# installed programs find the project's libraries under any prefix without LD_LIBRARY_PATH.
include(GNUInstallDirs)

# From the programs' folder to the libraries' folder, e.g. "../lib".
file(RELATIVE_PATH tarken_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})

# A library finds the others beside itself (the host loads the plug-in from its own folder too).
function(tarken_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# A program finds them from its own folder; in the build folder (which uses the installed run path)
# the libraries are in ../lib, which a multiarch libdir such as lib/x86_64-linux-gnu is not.
set(tarken_program_rpath "$ORIGIN/${tarken_bin_to_lib}")
if(NOT tarken_bin_to_lib STREQUAL "../lib")
  list(APPEND tarken_program_rpath "$ORIGIN/../lib")
endif()

function(tarken_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${tarken_program_rpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
