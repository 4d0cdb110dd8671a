# Which headers a library shows the code that links it.
#
#   moorhaven_headers(<target> <name> <path>)
#
# makes <path> (a folder, or a single header) reachable from <target>'s own sources and
# from everything that links <target> as "#include "<name>/..."" (or "<name>" for a
# header), and nothing else of the tree: the include root is a folder of the build's own
# that holds only links to what the target owns. A library that reaches into a folder it
# does not link therefore fails to compile, which keeps the layers apart.
function(moorhaven_headers target name path)
  get_filename_component(source "${path}" ABSOLUTE)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${source}" "${root}/${name}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
