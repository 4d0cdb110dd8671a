# Build-time check of site records: the client's own loader, compiled for this machine
# (cmake/site_record_check/), reads each record a client is built with while the build
# is configured. A record that a start would refuse stops the configure step with the
# start's diagnostic after the file's name; a record edited later makes the next build
# configure again, and stop there. The check at start stays: it guards the text that
# was actually built in.
#
#   moorhaven_check_site_record(<file>)
set(MOORHAVEN_SITE_RECORD_CHECKER "" CACHE FILEPATH
    "A site record checker already built for this machine (else one is built here)")
set(MOORHAVEN_SITE_RECORD_CHECK_SOURCE "${CMAKE_CURRENT_LIST_DIR}/site_record_check")

function(moorhaven_site_record_checker out)
  if(MOORHAVEN_SITE_RECORD_CHECKER)
    set(${out} "${MOORHAVEN_SITE_RECORD_CHECKER}" PARENT_SCOPE)
    return()
  endif()
  get_property(checker GLOBAL PROPERTY moorhaven_site_record_checker)
  if(NOT checker)
    # A project of its own with the host's default compiler: in the cross build, the
    # configured compiler makes Windows programs. The environment's cross settings
    # must not leak in either.
    set(dir "${CMAKE_BINARY_DIR}/site-record-check")
    set(log "${dir}.log")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_TOOLCHAIN_FILE --unset=CC --unset=CXX
              --unset=CXXFLAGS --unset=LDFLAGS
              ${CMAKE_COMMAND} -S "${MOORHAVEN_SITE_RECORD_CHECK_SOURCE}" -B "${dir}"
              -G "${CMAKE_GENERATOR}"
      COMMAND_ECHO NONE OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(COMMAND ${CMAKE_COMMAND} --build "${dir}" --parallel 4
                      OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
    endif()
    if(failed)
      message(FATAL_ERROR "Could not build the site record checker; see ${log}")
    endif()
    set(checker "${dir}/moorhaven_site_record_check")
    set_property(GLOBAL PROPERTY moorhaven_site_record_checker "${checker}")
  endif()
  set(${out} "${checker}" PARENT_SCOPE)
endfunction()

function(moorhaven_check_site_record file)
  get_filename_component(abs "${file}" ABSOLUTE)
  get_property(checked GLOBAL PROPERTY moorhaven_checked_site_records)
  if(abs IN_LIST checked)
    return()
  endif()
  moorhaven_site_record_checker(checker)
  # The checker writes its lines to this process's own error stream, untouched, so the
  # diagnostic reads exactly as a start would print it.
  execute_process(COMMAND "${checker}" "${abs}" RESULT_VARIABLE failed)
  if(failed)
    # The path is in the checker's line, escaped; CMake would print it raw.
    message(FATAL_ERROR "A client cannot be built with this site record (see the line above)")
  endif()
  set_property(GLOBAL APPEND PROPERTY moorhaven_checked_site_records "${abs}")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${abs}")
endfunction()
