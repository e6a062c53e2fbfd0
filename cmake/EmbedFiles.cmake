# Links files into a target with the assembler's .incbin, so their bytes exist
# once in the executable and need no generated C array.
#
#   pelorin_embed_files(<target> <table> BASE <dir> FILES <relative paths...>)
#
# generates <table>_files.h declaring
#   std::span<const pelorin::EmbeddedFile> <table>_files();
# where each entry carries its path relative to BASE and its bytes.
function(pelorin_embed_files target table)
  cmake_parse_arguments(EMBED "" "BASE" "FILES" ${ARGN})
  set(gen_dir "${CMAKE_CURRENT_BINARY_DIR}/embed_${table}")
  set(asm "${gen_dir}/${table}_files.S")
  set(src "${gen_dir}/${table}_files.cpp")
  set(hdr "${gen_dir}/${table}_files.h")

  set(asm_text ".section .rodata\n")
  set(decls "")
  set(rows "")
  set(index 0)
  set(deps "")
  foreach(rel IN LISTS EMBED_FILES)
    set(abs "${EMBED_BASE}/${rel}")
    if(NOT EXISTS "${abs}")
      message(FATAL_ERROR "Embedded file is missing: ${abs}")
    endif()
    list(APPEND deps "${abs}")
    set(sym "pelorin_${table}_${index}")
    string(APPEND asm_text
      ".balign 16\n.global ${sym}_begin\n.global ${sym}_end\n"
      "${sym}_begin:\n.incbin \"${abs}\"\n${sym}_end:\n.byte 0\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}_begin[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND rows "    {\"${rel}\", {${sym}_begin, static_cast<std::size_t>(${sym}_end - ${sym}_begin)}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND asm_text ".section .note.GNU-stack,\"\",@progbits\n")

  file(CONFIGURE OUTPUT "${asm}" CONTENT "${asm_text}" @ONLY)
  file(CONFIGURE OUTPUT "${hdr}" CONTENT
"#pragma once
#include <span>
#include \"embed/embedded_file.h\"

std::span<const pelorin::EmbeddedFile> ${table}_files();
" @ONLY)
  file(CONFIGURE OUTPUT "${src}" CONTENT
"#include \"${table}_files.h\"

${decls}
std::span<const pelorin::EmbeddedFile> ${table}_files() {
  static const pelorin::EmbeddedFile files[] = {
${rows}  };
  return files;
}
" @ONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${deps}")
  target_sources(${target} PRIVATE "${asm}" "${src}")
  target_include_directories(${target} PUBLIC "${gen_dir}")
  target_link_libraries(${target} PUBLIC pelorin_embed)
endfunction()
