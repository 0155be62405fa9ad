# SPDX-License-Identifier: Apache-2.0
# Include paths from the layer table of scripts/check-layers.sh: a target's code finds the headers of
# its own folder and of the folders that the table lets that folder use, so that an include the
# table refuses fails to compile too, not only the check.
#
# Includes are written from the project's root ("platform/types.h"), so a folder can only be put on
# an include path alone through a staging folder of its own: layer-includes/F holds F, a link to the
# source folder F. A header that a target's code includes may itself include the folders of its own
# layer's rule, so a target's path is the table's rule closed over those: host/ headers include
# platform/ ones, and what may include host/ finds platform/ as well. The check keeps each folder to
# its own rule; the compiler, to the closed one.
#
# The paths are the target's own (PRIVATE) and come from the table alone, for libraries, programs,
# tests, benchmarks and fuzz targets alike; linking a library brings its symbols, not its include
# path, so there is no second place (such as an interface library for abi/) that could widen it.

set(tarken_layer_script ${PROJECT_SOURCE_DIR}/scripts/check-layers.sh)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarken_layer_script})
set(TARKEN_LAYER_STAGING ${CMAKE_BINARY_DIR}/layer-includes)

# The table: the lines between "<<'LAYERS'" and "LAYERS", each a folder and the folders it may use.
file(STRINGS ${tarken_layer_script} tarken_layer_lines)
set(tarken_in_table FALSE)
set(TARKEN_LAYERS)
foreach(line IN LISTS tarken_layer_lines)
  if(line MATCHES "<<'LAYERS'$")
    set(tarken_in_table TRUE)
  elseif(line STREQUAL "LAYERS")
    set(tarken_in_table FALSE)
  elseif(tarken_in_table)
    string(REGEX MATCHALL "[^ ]+" words "${line}")
    list(POP_FRONT words folder)
    list(APPEND TARKEN_LAYERS ${folder})
    set(tarken_layer_uses_${folder} ${words})
  endif()
endforeach()
if(NOT TARKEN_LAYERS)
  message(FATAL_ERROR "No layer table in ${tarken_layer_script}")
endif()

# Each folder's include path: the staging folders of the folder and of all that its rule reaches.
# The staging folders are made as paths come into use.
foreach(folder IN LISTS TARKEN_LAYERS)
  set(reached ${folder})
  set(pending ${tarken_layer_uses_${folder}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reached)
      list(APPEND reached ${next})
      list(APPEND pending ${tarken_layer_uses_${next}})
    endif()
  endwhile()
  list(SORT reached)
  set(tarken_layer_reach_${folder} ${reached})
  list(TRANSFORM reached PREPEND ${TARKEN_LAYER_STAGING}/ OUTPUT_VARIABLE tarken_layer_path_${folder})
endforeach()

function(tarken_stage_layers folder)
  foreach(reached IN LISTS tarken_layer_reach_${folder})
    if(NOT EXISTS ${TARKEN_LAYER_STAGING}/${reached}/${reached})
      file(MAKE_DIRECTORY ${TARKEN_LAYER_STAGING}/${reached})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${reached} ${TARKEN_LAYER_STAGING}/${reached}/${reached} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The top-level folder of a path inside the source tree; fails for a folder that the table lacks.
function(tarken_layer_of path out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  if(NOT folder IN_LIST TARKEN_LAYERS)
    message(FATAL_ERROR "${folder}/ is not in the layer table of scripts/check-layers.sh")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Gives a target the include path of the folder that defines it. A source of another folder (the
# plug-in's subsystems, which plugin/ compiles into one body; the conflict check that the host
# compiles in) gets its own folder's path besides. Sources generated into the build folder are the
# defining folder's.
function(tarken_layer_includes target)
  tarken_layer_of(${CMAKE_CURRENT_SOURCE_DIR} folder)
  tarken_stage_layers(${folder})
  target_include_directories(${target} PRIVATE ${tarken_layer_path_${folder}})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
    if(generated)
      continue()
    endif()
    tarken_layer_of(${path} source_folder)
    if(NOT source_folder STREQUAL folder)
      tarken_stage_layers(${source_folder})
      set_source_files_properties(${path} PROPERTIES INCLUDE_DIRECTORIES "${tarken_layer_path_${source_folder}}")
    endif()
  endforeach()
endfunction()
