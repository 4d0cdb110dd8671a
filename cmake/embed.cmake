# Build-time embedding of text and binary files (page scripts, the site record, content).
#
#   moorhaven_embed(<target> NAMESPACE <ns> SYMBOL <name> FILE <path>)
#
# adds a generated source to <target> that defines
#   namespace <ns> { extern const std::string_view <name>; }
# holding the file's bytes exactly. The declaring header is written by hand next to
# the code that uses the symbol. Bytes are written as a hex array, so no file content
# ever needs escaping and a changed file rebuilds only its own object.
set(MOORHAVEN_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake")

function(moorhaven_embed target)
  cmake_parse_arguments(E "" "NAMESPACE;SYMBOL;FILE" "" ${ARGN})
  if(NOT E_NAMESPACE OR NOT E_SYMBOL OR NOT E_FILE)
    message(FATAL_ERROR "moorhaven_embed: NAMESPACE, SYMBOL and FILE are required")
  endif()
  get_filename_component(abs "${E_FILE}" ABSOLUTE)
  string(REPLACE "::" "_" ns_file "${E_NAMESPACE}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}/${ns_file}_${E_SYMBOL}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNS=${E_NAMESPACE} -DSYMBOL=${E_SYMBOL}
            -P "${MOORHAVEN_EMBED_SCRIPT}"
    DEPENDS "${abs}" "${MOORHAVEN_EMBED_SCRIPT}"
    COMMENT "Embedding ${E_FILE} as ${E_NAMESPACE}::${E_SYMBOL}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
