# SPDX-License-Identifier: Apache-2.0
# tarken_embed_files(OUTPUT_CPP SYMBOL file...): writes a C++ source that holds the files' bytes
# verbatim as an array of platform::EmbeddedFile named SYMBOL, with SYMBOL_count beside it.
# The files are read at configure time; editing one re-runs the configure step.
function(tarken_embed_files output symbol)
  set(body "// Generated from resources/ at configure time; do not edit.\n")
  string(APPEND body "#include \"platform/embedded_file.h\"\n\nnamespace {\n")
  set(entries "")
  set(index 0)
  foreach(path IN LISTS ARGN)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    cmake_path(GET path FILENAME name)
    string(APPEND body "const unsigned char kFile${index}[] = {${bytes}0x00};\n")
    string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND body "}  // namespace\n\nextern const platform::EmbeddedFile ${symbol}[] = {\n${entries}};\n")
  string(APPEND body "extern const unsigned ${symbol}_count = ${index};\n")
  file(CONFIGURE OUTPUT ${output} CONTENT "${body}" @ONLY)
endfunction()
