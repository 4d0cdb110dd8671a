# Read by cpack as it makes the .deb. Every time stamp in the package (the archive
# members' and the files' times) is SOURCE_DATE_EPOCH: the environment's when it sets
# one, else the time of the last commit, else (outside a git checkout) the release date.
# So two builds of one commit, wherever they are, make the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MOORHAVEN_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT epoch MATCHES "^[0-9]+$")
    execute_process(COMMAND date -u +%s -d "${CPACK_MOORHAVEN_RELEASE_DATE}"
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
