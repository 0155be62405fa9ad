# SPDX-License-Identifier: Apache-2.0
# Where `cmake --install` puts things (GNUInstallDirs), and run paths relative to $ORIGIN, so the
# installed programs find the project's libraries under any prefix without LD_LIBRARY_PATH.
#
# The libraries are tarken's own (no other program links them, none has a SONAME), so they go into
# a private folder, ${CMAKE_INSTALL_LIBDIR}/tarken, not into the public library folder. In the build
# folder they are all in lib/ (CMAKE_LIBRARY_OUTPUT_DIRECTORY) and the programs in bin/, and every
# target is built with its run path for there (CMAKE_INSTALL_RPATH with CMAKE_BUILD_WITH_INSTALL_RPATH).
include(GNUInstallDirs)

set(TARKEN_INSTALL_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/tarken)

# A library finds the others beside itself (the host loads the plug-in from its own folder too), in
# the build folder and once installed.
function(tarken_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${TARKEN_INSTALL_LIBRARY_DIR})
endfunction()

# A program built into bin/ and installed into FOLDER (default bin/), relative to the prefix or
# absolute. Once installed, its run path names only the installed libraries' folder: relative to the
# program, so that the prefix may move, or absolute when FOLDER lies outside the prefix.
function(tarken_install_program target)
  set(folder ${CMAKE_INSTALL_BINDIR})
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  endif()
  if(IS_ABSOLUTE ${folder})
    set(installed_path ${folder}/$<TARGET_FILE_NAME:${target}>)
    set(installed_rpath ${CMAKE_INSTALL_PREFIX}/${TARKEN_INSTALL_LIBRARY_DIR})
  else()
    set(installed_path \${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>)
    file(RELATIVE_PATH to_libraries /${folder} /${TARKEN_INSTALL_LIBRARY_DIR})
    set(installed_rpath "$ORIGIN/${to_libraries}")
  endif()
  # Built with the build folder's lib/ first and the installed run path after it, which leaves room
  # to rewrite the installed file's run path in place to the installed one alone.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib;${installed_rpath}")
  install(TARGETS ${target} RUNTIME DESTINATION ${folder})
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}${installed_path}\" NEW_RPATH \"${installed_rpath}\")")
endfunction()
